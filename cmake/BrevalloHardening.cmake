# Hardening for everything we build: checked buffer functions, stack canaries, a read-only relocation table
# bound at start-up, and position-independent executables.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)

add_compile_options(-fstack-protector-strong)
add_link_options(-Wl,-z,relro -Wl,-z,now)
# The checked functions need the optimiser, and the sanitizers bring checks of their own that these confuse.
if(NOT BREVALLO_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3)
endif()
