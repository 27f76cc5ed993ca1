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
# The phone is reached through usbmuxd; ffmpeg is not needed at run time.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS usbmuxd)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BREVALLO_HOME_PAGE_URL})
include(CPack)
