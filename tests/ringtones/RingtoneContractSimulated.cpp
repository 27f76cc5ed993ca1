/*
 * Runs the contract tests on a single parameter, the simulated phone, named "Simulated".
 */
#include "tests/device/SimulatedTestPhone.h"
#include "tests/ringtones/RingtoneContract.h"

INSTANTIATE_TEST_SUITE_P(Simulated, RingtoneContract,
                         ::testing::Values(TestPhoneKind{"Simulated", SimulatedTestPhone::make}), ringtoneKindName);
