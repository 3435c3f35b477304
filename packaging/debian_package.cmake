# `make package`: a Debian package whose dependencies come from the program's shared libraries
# (dpkg-shlibdeps), plus the QML modules and Qt plug-ins it loads at run time, which no library
# links and so no tool can find.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME olva)
set(CPACK_PACKAGE_VENDOR "The OLVA developers")
set(CPACK_PACKAGE_CONTACT "The OLVA developers <hello@olva.app>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "IPTV player for live TV, movies and series")
set(CPACK_PACKAGE_DESCRIPTION "OLVA plays the channels, movies and series of Xtream and M3U
playlists, with a programme guide, resume points, offline downloads and
end-to-end encrypted sync between devices.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://olva.app)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-shapes, qml6-module-qtqml-workerscript, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
