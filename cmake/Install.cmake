# What `cmake --install` puts in place, and the Debian package CPack makes of it.
include(GNUInstallDirs)

set(resources ${CMAKE_SOURCE_DIR}/resources)

install(TARGETS chatdesk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for its YouTube player and its clip players in lib/chatdesk beside its bin
# folder.
install(TARGETS chatdesk_youtube chatdesk_multimedia LIBRARY DESTINATION lib/chatdesk)
install(FILES ${resources}/${CHATDESK_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${resources}/${CHATDESK_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 64 128 256 512)
  install(FILES ${resources}/icons/${size}x${size}/${CHATDESK_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${resources}/icons/${CHATDESK_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# cpack -G DEB, from the build tree. The program and its modules link these Qt 6 libraries of
# Debian 12; the platform plugins for X11 come with libqt6gui6, those for Wayland with qt6-wayland.
set(qt_packages libqt6core6 libqt6concurrent6 libqt6gui6 libqt6widgets6 libqt6network6
  libqt6websockets6 libqt6dbus6 libqt6svg6 libqt6multimedia6
  libqt6webenginecore6 libqt6webenginewidgets6 libqt6webchannel6)
list(TRANSFORM qt_packages APPEND " (>= 6.4.2)")
list(JOIN qt_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "qt6-wayland, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-libav")
set(CPACK_PACKAGE_NAME chatdesk)
set(CPACK_PACKAGE_VENDOR "chatdesk developers")
set(CPACK_PACKAGE_CONTACT "chatdesk developers <chatdesk@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for a web chat site")
set(CPACK_PACKAGE_DESCRIPTION
  "Sign in as a member or a guest and chat in rooms shown as tabs, with the users present, \
pictures, audio and video clips, YouTube videos, desktop notifications and keyboard shortcuts.")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
