# What `cmake --install` puts in place, and the Debian package CPack makes of it.
include(GNUInstallDirs)
# Folders made by the install are 0755 whatever the packager's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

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

# The manual page and the package's changelog go compressed, as Debian keeps them: the most
# compression and no time stamp, so that the same sources make the same package. The package is
# made here, with no Debian revision to its version (as a native package), so its changelog is
# changelog.gz: lintian wants changelog.Debian.gz only beside a revision, refuses -0, and asks
# of a first -1 that its changelog close a Debian bug asking for the package.
set(CHATDESK_PACKAGE_MAINTAINER "chatdesk developers <chatdesk@users.noreply.github.com>" CACHE STRING
  "The Maintainer of the Debian package, as \"name <address>\"")
set(docs ${CMAKE_BINARY_DIR}/docs)
configure_file(${resources}/chatdesk.1.in ${docs}/chatdesk.1 @ONLY)
configure_file(${resources}/debian/changelog.in ${docs}/changelog @ONLY)
foreach(doc chatdesk.1 changelog)
  add_custom_command(OUTPUT ${docs}/${doc}.gz
    COMMAND sh -c "gzip -9n -c '${docs}/${doc}' > '${docs}/${doc}.gz'"
    DEPENDS ${docs}/${doc}
    VERBATIM)
endforeach()
add_custom_target(chatdesk_docs ALL DEPENDS ${docs}/chatdesk.1.gz ${docs}/changelog.gz)
install(FILES ${docs}/chatdesk.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${resources}/debian/copyright ${docs}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/chatdesk)

# cpack -G DEB, from the build tree. Depends holds the packages of the libraries the program and
# its modules link, which dpkg-shlibdeps reads from the binaries when cpack runs, and the
# platform plugin Qt loads by itself on a Wayland session (qt6-wayland), without which it stops
# at start; the one for X11 comes with libqt6gui6. CPack's own run of dpkg-shlibdeps
# (CPACK_DEBIAN_PACKAGE_SHLIBDEPS) would also give the package maintainer scripts that call
# ldconfig for the modules in lib/chatdesk, which are no libraries of the system.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland (>= 6.4.2)")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/CPackDepends.cmake CONTENT [[
if(CPACK_GENERATOR STREQUAL "DEB")
  set(work "${CPACK_PACKAGE_DIRECTORY}/_shlibdeps")
  # dpkg-shlibdeps runs in a source package's folder; an empty control file stands for it.
  file(MAKE_DIRECTORY "${work}/debian")
  file(WRITE "${work}/debian/control" "")
  execute_process(
    COMMAND dpkg-shlibdeps -O "$<TARGET_FILE:chatdesk>" "$<TARGET_FILE:chatdesk_youtube>"
      "$<TARGET_FILE:chatdesk_multimedia>"
    WORKING_DIRECTORY "${work}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE found
    ERROR_VARIABLE errors)
  file(REMOVE_RECURSE "${work}")
  string(STRIP "${found}" found)
  if(NOT result EQUAL 0 OR NOT found MATCHES "^shlibs:Depends=(.+)$")
    message(FATAL_ERROR "dpkg-shlibdeps (package dpkg-dev) failed: ${errors}")
  endif()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
endif()
]])
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackDepends.cmake)
# The fonts: emoji in colour, and glyphs for the scripts chat users write in; a dictionary for
# the spell check (any other hunspell-* package adds its language).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, gstreamer1.0-plugins-good, \
gstreamer1.0-plugins-bad, gstreamer1.0-libav, fonts-noto-color-emoji, fonts-noto-core, \
fonts-noto-cjk, hunspell-en-us")
set(CPACK_PACKAGE_NAME chatdesk)
set(CPACK_PACKAGE_VENDOR "chatdesk developers")
set(CPACK_PACKAGE_CONTACT ${CHATDESK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for a web chat site")
# Lines of at most 80 characters, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION "\
Sign in as a member or a guest and chat in rooms shown as tabs, with the users
present, pictures, audio and video clips, YouTube videos, desktop notifications
and keyboard shortcuts.")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
