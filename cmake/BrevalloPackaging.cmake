# Debian package: `cpack -G DEB` in the build folder. Its dependencies are read off the installed
# binaries by dpkg-shlibdeps, so they always match what this build links.
install(FILES ${PROJECT_SOURCE_DIR}/resources/org.example.brevallo.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brevallo RENAME copyright)

set(CPACK_PACKAGE_NAME brevallo)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Make iPhone ringtones from your music and videos")
set(CPACK_PACKAGE_DESCRIPTION
    "Brevallo turns a stretch of any song or video into an iPhone ringtone: an AAC file in a folder of your\nchoice and, with an iPhone attached by USB, a ringtone on the phone. It has a command line for batches.")
set(CPACK_PACKAGE_CONTACT "Velmora <brevallo@velmora.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The media libraries are ours, in the private folder: dpkg-shlibdeps looks there and names no package for them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
# libimobiledevice is opened with dlopen, so dpkg-shlibdeps doesn't see it in the binaries: its package is named
# here as its own shlibs file names it for the soname the program opens.
find_program(DPKG_QUERY dpkg-query)
if(DPKG_QUERY)
    get_filename_component(phone_library_file ${BREVALLO_PHONE_LIBRARY_FILE} REALPATH)
    execute_process(COMMAND ${DPKG_QUERY} -S ${phone_library_file} OUTPUT_VARIABLE phone_library_owner ERROR_QUIET)
    string(REGEX MATCH "^[^:]+" phone_library_package "${phone_library_owner}")
    string(REGEX MATCH "^(.+)\\.so\\.([0-9]+)$" phone_library_soname ${BREVALLO_PHONE_LIBRARY})
    set(phone_library_shlibs_key "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    if(phone_library_package)
        execute_process(COMMAND ${DPKG_QUERY} --control-show ${phone_library_package} shlibs
            OUTPUT_VARIABLE phone_library_shlibs ERROR_QUIET)
        string(REGEX MATCH "(^|\n)${phone_library_shlibs_key} ([^\n]+)" phone_library_line "${phone_library_shlibs}")
        if(phone_library_line)
            set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_2}")
        endif()
    endif()
endif()
# The phone is reached through usbmuxd; ffmpeg is not needed at run time.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS usbmuxd)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BREVALLO_HOME_PAGE_URL})
include(CPack)
