/*
 * Runs the contract tests once for each emulated phone model.
 */
#include "tests/device/DeviceContract.h"
#include "tests/device/EmulatedTestPhone.h"

INSTANTIATE_TEST_SUITE_P(Emulated, DeviceContract, ::testing::ValuesIn(EmulatedTestPhone::kinds()), kindName);
