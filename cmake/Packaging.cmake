# `cmake --install` rules and the Debian packages CPack makes of them (`cpack -G DEB` in a build
# folder): tebrun (the game, with its assets, .desktop file, icon and AppStream metadata) and
# tebrun-server (the service and its systemd unit). Files go under the install prefix only; the
# game finds its assets relative to its executable (PREFIX/share/tebrun/assets).
include(GNUInstallDirs)

install(TARGETS tebrun tebrun-puzzles tebrun-save RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT player)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tebrun/assets COMPONENT player)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.tebrun.Tebrun.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT player)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.tebrun.Tebrun.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT player)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.tebrun.Tebrun.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT player)

install(TARGETS tebrun_server_app RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tebrun-server.service DESTINATION lib/systemd/system COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tebrun-server COMPONENT server)

set(CPACK_PACKAGE_NAME tebrun)
set(CPACK_PACKAGE_VENDOR "Tebrun")
set(CPACK_PACKAGE_CONTACT "Tebrun developers <dev@tebrun.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Numbers-puzzle game with online duels")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL player server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries' packages, found by dpkg-shlibdeps
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PLAYER_PACKAGE_NAME tebrun)
set(CPACK_DEBIAN_PLAYER_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PLAYER_DESCRIPTION "Numbers-puzzle game with online duels
 A puzzle is six numbers and a target: combine them with + - x / one move per
 row before the countdown ends. A 50-level path, practice, daily puzzles, two
 timed series and duels against other players online.")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME tebrun-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "Game-backend service of Tebrun
 Accounts, wallets, leaderboards and duels for the Tebrun game, over WebSocket,
 on SQLite or PostgreSQL, with a systemd unit (tebrun-server.service).")
include(CPack)
