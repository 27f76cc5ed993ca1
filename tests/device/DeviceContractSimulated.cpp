/*
 * Runs the contract tests against the single simulated phone kind.
 */
#include "tests/device/DeviceContract.h"
#include "tests/device/SimulatedTestPhone.h"

INSTANTIATE_TEST_SUITE_P(Simulated, DeviceContract,
                         ::testing::Values(TestPhoneKind{"Simulated", SimulatedTestPhone::make}), kindName);
