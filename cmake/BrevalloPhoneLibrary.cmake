# libusbmuxd is linked, so device events arrive from the start. libimobiledevice, and OpenSSL through it, is
# opened with dlopen by the first call that talks to a phone: only its headers are used here, and the soname
# the dynamic linker knows it by (BREVALLO_PHONE_LIBRARY), read off the library pkg-config names.
pkg_check_modules(USBMUXD REQUIRED IMPORTED_TARGET libusbmuxd-2.0)
pkg_check_modules(IMOBILEDEVICE REQUIRED IMPORTED_TARGET libimobiledevice-1.0)

set(BREVALLO_PHONE_LIBRARY_FILE ${IMOBILEDEVICE_LINK_LIBRARIES})
list(FILTER BREVALLO_PHONE_LIBRARY_FILE INCLUDE REGEX "libimobiledevice[^/]*$")
list(GET BREVALLO_PHONE_LIBRARY_FILE 0 BREVALLO_PHONE_LIBRARY_FILE)
execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${BREVALLO_PHONE_LIBRARY_FILE}
    OUTPUT_VARIABLE phone_library_headers RESULT_VARIABLE phone_library_unreadable)
string(REGEX MATCH "SONAME +([^ \n]+)" phone_library_soname "${phone_library_headers}")
if(phone_library_unreadable OR NOT phone_library_soname)
    message(FATAL_ERROR "can't read the soname of ${BREVALLO_PHONE_LIBRARY_FILE} with ${CMAKE_OBJDUMP}")
endif()
set(BREVALLO_PHONE_LIBRARY ${CMAKE_MATCH_1})
message(STATUS "libimobiledevice is opened as ${BREVALLO_PHONE_LIBRARY}")
