# Installs like other desktop games on Debian: the binary, its assets under share/stonewright
# (found relative to the binary, so no source tree is needed), a menu entry, an icon and AppStream
# metadata. `cpack -G DEB` in the build folder makes a package of the same.
include(GNUInstallDirs)
set(SW_APP_ID org.stonewright.Stonewright)

install(TARGETS stonewright RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/stonewright)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${SW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${SW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/stonewright.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME ${SW_APP_ID}.png)

set(CPACK_PACKAGE_NAME stonewright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D casual race game: crack stones, carry bricks, build first")
set(CPACK_PACKAGE_CONTACT "The Stonewright developers <dev@stonewright.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Library dependencies are read off the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The labels use the system's DejaVu font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_STRIP_FILES ON)
include(CPack)
