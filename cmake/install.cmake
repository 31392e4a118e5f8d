# Installation: the game, its desktop entry, icon, AppStream metainfo, man
# page, copyright and changelog, and a Debian package through CPack.
include(GNUInstallDirs)

set(TAZU_APP_ID io.github.tazu.Tazu)

# The icon PNG is exported at build time from the game's own icon pixels.
set(TAZU_ICON_PNG ${CMAKE_BINARY_DIR}/packaging/tazu.png)
add_custom_command(
  OUTPUT ${TAZU_ICON_PNG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND tazu-icon-png ${TAZU_ICON_PNG}
  DEPENDS tazu-icon-png
  COMMENT "Exporting the icon to tazu.png"
  VERBATIM)
add_custom_target(tazu-icon ALL DEPENDS ${TAZU_ICON_PNG})

# The man page and changelog ship compressed, as Debian keeps them:
# gzip -9n, no name or time stamp inside, so every build is the same.
find_program(TAZU_GZIP gzip REQUIRED)
set(TAZU_GZIPPED)
foreach(doc tazu.6 changelog)
  set(out ${CMAKE_BINARY_DIR}/packaging/${doc}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/${doc}
            ${CMAKE_BINARY_DIR}/packaging/${doc}
    COMMAND ${TAZU_GZIP} -9nf ${CMAKE_BINARY_DIR}/packaging/${doc}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${doc}
    COMMENT "Compressing ${doc}"
    VERBATIM)
  list(APPEND TAZU_GZIPPED ${out})
endforeach()
add_custom_target(tazu-docs ALL DEPENDS ${TAZU_GZIPPED})

# Debian keeps games in games/ beside bin/ (/usr/games, /usr/local/games,
# both on its default PATH).
install(TARGETS tazu RUNTIME DESTINATION games)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tazu.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tazu)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tazu.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAZU_ICON_PNG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TAZU_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# cpack -G DEB in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tazu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tazu developers")
set(CPACK_PACKAGE_CONTACT "The Tazu developers <maintainers@tazu.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person maze game in a three-floor dungeon")
set(CPACK_PACKAGE_DESCRIPTION
    "Tazu is a small keyboard-driven first-person maze game. Every game digs\na new three-floor labyrinth with hint papers, point tiles and traps;\nthe goal chest lies in the far corner of the deepest floor.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-mincho")
# The face the translations are drawn in (tazu --lang en).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-extra")
include(CPack)
