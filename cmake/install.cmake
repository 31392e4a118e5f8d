# Installation: the game, its desktop entry, icon, AppStream metainfo, man
# page, copyright and changelog, and a Debian package through CPack.
include(GNUInstallDirs)

set(TAZU_APP_ID io.github.tazu.Tazu)

# The icons are exported at build time from the game's own icon pixels, at
# the usual sizes.
set(TAZU_ICONS)
foreach(size 16 24 32 48 64 128 256)
  set(dir ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/apps)
  add_custom_command(
    OUTPUT ${dir}/tazu.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${TAZU_ICON_PNG} ${dir}/tazu.png ${size}
    DEPENDS ${TAZU_ICON_PNG_TARGET}
    COMMENT "Exporting the ${size}x${size} icon"
    VERBATIM)
  list(APPEND TAZU_ICONS ${dir}/tazu.png)
endforeach()
add_custom_target(tazu-icon ALL DEPENDS ${TAZU_ICONS})

# The man page and changelog ship compressed, as Debian keeps them:
# gzip -9n, no name or time stamp inside, so every build is the same.
find_program(TAZU_GZIP gzip REQUIRED)
set(TAZU_GZIPPED)
foreach(doc tazu.6 tazu-script.1 changelog)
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

# Everything goes in one component, so that the package target's own
# install (CPack installs by component) keeps its list of files in
# install_manifest_tazu.txt, apart from cmake --install's
# install_manifest.txt: uninstalling by that list never removes the
# package's files.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME tazu)
# Debian keeps games in games/ beside bin/ (/usr/games, /usr/local/games,
# both on its default PATH), and a package of the games section has all its
# commands there: the scenario runner, which replays a recording, too.
install(TARGETS tazu tazu-script RUNTIME DESTINATION games)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tazu.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tazu-script.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tazu)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tazu.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/packaging/icons/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        FILES_MATCHING PATTERN "tazu.png")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${TAZU_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# cpack -G DEB in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL tazu)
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
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
