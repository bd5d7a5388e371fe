# Installing the desktop game (`cmake --install`, standard GNU folders) and its Debian package
# (`cpack -G DEB`). The installed binary finds its assets in share/talvex of its own prefix
# (app/AssetFolder), so nothing here depends on where the build tree was.
include(GNUInstallDirs)

set(TALVEX_APP_ID org.talvex.Talvex)
set(TALVEX_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(TALVEX_PACKAGE_MAINTAINER "Talvex team <team@talvex.org>" CACHE STRING
    "Maintainer named in the Debian package")

install(TARGETS talvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Started by `talvex` for a player's window (app/WindowProgram), never by the player.
if(TARGET talvex-window)
  install(TARGETS talvex-window RUNTIME DESTINATION ${TALVEX_WINDOW_INSTALL_DIR})
endif()
# The app icons go to the icon theme below; the game never loads them.
install(DIRECTORY ${TALVEX_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/talvex
        PATTERN icons EXCLUDE)
install(DIRECTORY ${TALVEX_ASSET_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${TALVEX_PACKAGING_DIR}/${TALVEX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TALVEX_PACKAGING_DIR}/${TALVEX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/licenses/talvex)
install(FILES ${TALVEX_PACKAGING_DIR}/licences/Apache-2.0.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/licenses/talvex RENAME Apache-2.0-Roboto.txt)

# The manual page, and the copyright file and changelog every Debian package carries in its doc
# folder; compressed without a time stamp, so the same sources give the same package.
set(TALVEX_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(TALVEX_CHANGELOG_GZ ${TALVEX_PACKAGING_OUT}/changelog.gz)
set(TALVEX_MANPAGE_GZ ${TALVEX_PACKAGING_OUT}/talvex.6.gz)
add_custom_command(OUTPUT ${TALVEX_CHANGELOG_GZ} ${TALVEX_MANPAGE_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TALVEX_PACKAGING_OUT}
  COMMAND gzip -9nc ${TALVEX_PACKAGING_DIR}/debian/changelog > ${TALVEX_CHANGELOG_GZ}
  COMMAND gzip -9nc ${TALVEX_PACKAGING_DIR}/talvex.6 > ${TALVEX_MANPAGE_GZ}
  DEPENDS ${TALVEX_PACKAGING_DIR}/debian/changelog ${TALVEX_PACKAGING_DIR}/talvex.6
  COMMENT "Compressing the manual page and the package changelog")
add_custom_target(talvex_packaging_docs ALL DEPENDS ${TALVEX_CHANGELOG_GZ} ${TALVEX_MANPAGE_GZ})
install(FILES ${TALVEX_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${TALVEX_PACKAGING_DIR}/debian/copyright ${TALVEX_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Talvex team")
set(CPACK_PACKAGE_CONTACT "${TALVEX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tower defence with dice that merge")
set(CPACK_PACKAGE_DESCRIPTION
    "Buy dice with coins, place them on a five by five board and drag two
equal dice onto each other to merge them into a stronger one. Every die
fires missiles of its colour's element at the enemies that walk around
the board: fire splashes, lightning chains, ice slows, poison keeps
hurting, death may kill outright and grey dice fire faster. The run is
saved after every cleared wave and resumed at the next launch.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the link line does not show them: SDL2_mixer when the sound device opens
# (MixerLibrary), EGL when SDL makes the GL ES context.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, libegl1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian keeps games in /usr/games; the binary moves there in the staged tree, and still finds
# ../share/talvex from it.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianGamesDir.cmake)
include(CPack)

# The package as a player gets it: built, unpacked into a scratch root and played from there, and
# checked by Debian's own tools. The sanitizer build is not what ships, so it skips these.
if(TALVEX_TESTS AND NOT TALVEX_SANITIZE)
  set(TALVEX_PACKAGE_TEST ${CMAKE_SOURCE_DIR}/tests/packaging/package_test.sh)
  set(TALVEX_PACKAGE_OUT ${CMAKE_BINARY_DIR}/package-test)
  add_test(NAME package_build COMMAND ${TALVEX_PACKAGE_TEST} build ${CMAKE_BINARY_DIR} ${TALVEX_PACKAGE_OUT})
  add_test(NAME package_installed_game COMMAND ${TALVEX_PACKAGE_TEST} run ${TALVEX_PACKAGE_OUT})
  add_test(NAME package_lint COMMAND ${TALVEX_PACKAGE_TEST} lint ${TALVEX_PACKAGE_OUT})
  set_tests_properties(package_build PROPERTIES FIXTURES_SETUP talvex_package TIMEOUT 300 LABELS heavy
    COST 30)
  set_tests_properties(package_installed_game package_lint PROPERTIES FIXTURES_REQUIRED talvex_package
    TIMEOUT 300 ENVIRONMENT "BUILD_TREE=${CMAKE_BINARY_DIR}" LABELS heavy)
endif()
