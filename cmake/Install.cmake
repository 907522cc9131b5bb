# Installs like other desktop games on Debian: the binary in games/ (on every user's PATH), its
# assets under share/stonewright (found relative to the binary, so no source tree is needed), a
# menu entry, icons, AppStream metadata, the manual page and the copyright and changelog.
# `cpack -G DEB` in the build folder makes a package of the same.
include(GNUInstallDirs)
set(SW_APP_ID org.stonewright.Stonewright)
set(SW_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/stonewright)

install(TARGETS stonewright RUNTIME DESTINATION games)
# A stripped install also drops the compilers' notes, as Debian's own packaging does.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/stonewright\" COMMAND_ERROR_IS_FATAL ANY)
endif()")
# The window icon is read from the hicolor theme once installed, so the assets' copy stays behind.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/stonewright
  PATTERN icons EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${SW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${SW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/stonewright.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME ${SW_APP_ID}.png)
foreach(size 48 64 128)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/stonewright-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${SW_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/stonewright.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${SW_APP_ID}.svg)
install(FILES ${PROJECT_BINARY_DIR}/tools/man_page/stonewright.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The changelog ships compressed, without a time stamp in the gzip header.
add_custom_command(OUTPUT changelog.gz
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
add_custom_target(changelog_gz ALL DEPENDS changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${SW_DOC_DIR})

set(CPACK_PACKAGE_NAME stonewright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D casual race game: crack stones, carry bricks, build first")
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Steer a builder over short levels, crack the stones of your colour with a
hammer and carry the bricks on your back to the building site, racing rival
builders who do the same. Whoever lays the most bricks wins the level, and
every finished building stays as part of a growing city across two worlds.
.
Plays with touch, mouse, keyboard or a gamepad, in a window of any shape or
fullscreen; progress and settings are saved after every level.")
set(CPACK_PACKAGE_CONTACT "The Stonewright developers <dev@stonewright.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Library dependencies are read off the binary. SDL and epoxy open libGL only when the window opens,
# which that scan cannot see; Mesa's drivers draw where no other GL driver is installed. The labels
# use the system's DejaVu font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
include(CPack)
