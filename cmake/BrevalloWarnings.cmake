# Applied to every target of ours; third-party headers come in as system includes.
add_library(brevallo_warnings INTERFACE)
target_compile_options(brevallo_warnings INTERFACE -Wall -Wextra -Wshadow -Wformat=2)

# CI turns warnings into errors (the Makefile sets this when $CI is non-empty), so a warning cannot land.
option(BREVALLO_WERROR "Treat compiler warnings as errors" OFF)
if(BREVALLO_WERROR)
    target_compile_options(brevallo_warnings INTERFACE -Werror)
endif()

# One sanitizer build at a time: cmake -DBREVALLO_SANITIZE=address (or undefined, thread, address,undefined).
set(BREVALLO_SANITIZERS address undefined thread "address,undefined")
set(BREVALLO_SANITIZE "" CACHE STRING "Sanitizer to build with: address, undefined, thread, address,undefined, or empty")
set_property(CACHE BREVALLO_SANITIZE PROPERTY TYPE STRING)
set_property(CACHE BREVALLO_SANITIZE PROPERTY STRINGS "" ${BREVALLO_SANITIZERS})
if(BREVALLO_SANITIZE AND NOT BREVALLO_SANITIZE IN_LIST BREVALLO_SANITIZERS)
    message(FATAL_ERROR "BREVALLO_SANITIZE is '${BREVALLO_SANITIZE}'; use one of: ${BREVALLO_SANITIZERS}, or empty")
endif()
if(BREVALLO_SANITIZE)
    add_compile_options(-fsanitize=${BREVALLO_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${BREVALLO_SANITIZE})
    # The instrumentation hides initialisation from GCC's flow analysis: std::optional reads turn into false alarms.
    target_compile_options(brevallo_warnings INTERFACE -Wno-maybe-uninitialized)
    if(BREVALLO_SANITIZE MATCHES "undefined")
        # Undefined behaviour fails the test that shows it instead of scrolling past.
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
endif()
