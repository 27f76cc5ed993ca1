#include "tests/device/DeviceContract.h"
#include "tests/device/EmulatedTestPhone.h"

INSTANTIATE_TEST_SUITE_P(Emulated, DeviceContract,
                         ::testing::Values(TestPhoneKind{"Emulated", EmulatedTestPhone::make}), kindName);
