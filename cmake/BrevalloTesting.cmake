# brevallo_add_test(NAME SOURCES a.cpp ... LIBS lib ... [LABELS l ...] [TIMEOUT s])
# One CTest entry per test program, always headless. Each test carries the label of the layer it checks
# (kit, media, mobiledevice, emulator, device, ringtones, ui, app), taken from its folder, so
# `ctest -L media` runs one layer; LABELS adds more.
function(brevallo_test_layer out folder)
    string(REGEX REPLACE "^tests/(platform/)?" "" rest ${folder})
    string(REGEX REPLACE "/.*" "" layer ${rest})
    set(${out} ${layer} PARENT_SCOPE)
endfunction()

# The tests read the program's English texts, whatever language the person running them uses.
set(BREVALLO_TEST_ENVIRONMENT QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8 LANGUAGE=)
# What a sanitizer build's tests run with: every finding fails the test, with the stack that made it.
if(BREVALLO_SANITIZE)
    list(APPEND BREVALLO_TEST_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0"
        "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1:die_after_fork=0")
    # ThreadSanitizer's dlopen makes itself the caller, so the program's run path isn't searched for the media
    # libraries.
    if(BREVALLO_SANITIZE STREQUAL "thread")
        list(APPEND BREVALLO_TEST_ENVIRONMENT "LD_LIBRARY_PATH=${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
    endif()
endif()

function(brevallo_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE brevallo_testsupport ${T_LIBS} brevallo_warnings)

    # A test sees its own folder and the source folder it mirrors, internals included.
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    brevallo_export_folders(${name} PRIVATE ${folder})
    string(REGEX REPLACE "^tests/" "" mirrored ${folder})
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${mirrored})
        brevallo_export_folders(${name} PRIVATE ${mirrored})
    endif()

    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    brevallo_test_layer(layer ${folder})
    set(labels ${layer} ${T_LABELS})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        LABELS "${labels}"
        ENVIRONMENT "${BREVALLO_TEST_ENVIRONMENT}")
endfunction()
