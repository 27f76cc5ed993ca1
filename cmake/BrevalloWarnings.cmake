# Applied to every target of ours; third-party headers come in as system includes.
add_library(brevallo_warnings INTERFACE)
target_compile_options(brevallo_warnings INTERFACE -Wall -Wextra -Wshadow)

option(BREVALLO_SANITIZE "Build with a sanitizer: address, thread or empty" "")
if(BREVALLO_SANITIZE)
    add_compile_options(-fsanitize=${BREVALLO_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${BREVALLO_SANITIZE})
endif()
