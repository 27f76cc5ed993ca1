/*
 * Runs the contract tests once for each kind the emulated phone lists.
 */
#include "tests/device/EmulatedTestPhone.h"
#include "tests/ringtones/RingtoneContract.h"

INSTANTIATE_TEST_SUITE_P(Emulated, RingtoneContract, ::testing::ValuesIn(EmulatedTestPhone::kinds()), ringtoneKindName);
