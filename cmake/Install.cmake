# What `cmake --install` puts under the prefix: the program, its desktop entry, AppStream
# data, icons, man page and the Debian-style copyright and changelog. Test programs and
# zelvaro_editing have no install rules.
include(GNUInstallDirs)

set(ZELVARO_MAINTAINER "The Zelvaro developers <maintainers@zelvaro.dev>" CACHE STRING
  "Maintainer named in the package and its changelog")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(zelvaro_data ${PROJECT_SOURCE_DIR}/data)
set(zelvaro_generated ${PROJECT_BINARY_DIR}/data)
# Exec is the installed program's full path, known only when installing (a --prefix or the
# package's /usr): KWin grants its key state protocol to the program a desktop entry names
# that way.
set(ZELVARO_EXEC "@ZELVARO_EXEC@")
configure_file(${zelvaro_data}/dev.zelvaro.Zelvaro.desktop.in
  ${zelvaro_generated}/${ZELVARO_APP_ID}.desktop.in @ONLY)
configure_file(${zelvaro_data}/dev.zelvaro.Zelvaro.metainfo.xml.in
  ${zelvaro_generated}/${ZELVARO_APP_ID}.metainfo.xml @ONLY)
configure_file(${zelvaro_data}/copyright.in ${zelvaro_generated}/copyright @ONLY)
configure_file(${zelvaro_data}/changelog.in ${zelvaro_generated}/changelog @ONLY)

# The man page comes from the program's own --help, which needs no display, and the sections
# in data/zelvaro.h2m. Its date is the last commit's (or SOURCE_DATE_EPOCH's), never the
# build's, and gzip -n keeps the time stamp out: the same source gives the same file.
find_program(ZELVARO_HELP2MAN help2man REQUIRED)
find_program(ZELVARO_GZIP gzip REQUIRED)
find_program(ZELVARO_GIT git)
set(zelvaro_man ${zelvaro_generated}/zelvaro.1)
add_custom_command(OUTPUT ${zelvaro_man}.gz
  COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${ZELVARO_HELP2MAN} -DGZIP=${ZELVARO_GZIP}
          -DGIT=${ZELVARO_GIT} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
          -DPROGRAM=$<TARGET_FILE:zelvaro> -DINCLUDE=${zelvaro_data}/zelvaro.h2m
          -DOUTPUT=${zelvaro_man} -P ${PROJECT_SOURCE_DIR}/cmake/WriteManPage.cmake
  DEPENDS zelvaro ${zelvaro_data}/zelvaro.h2m ${PROJECT_SOURCE_DIR}/cmake/WriteManPage.cmake
  COMMENT "Writing the man page from zelvaro --help" VERBATIM)
add_custom_command(OUTPUT ${zelvaro_generated}/changelog.gz
  COMMAND ${ZELVARO_GZIP} -9nc ${zelvaro_generated}/changelog > ${zelvaro_generated}/changelog.gz
  DEPENDS ${zelvaro_generated}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(zelvaro_install_data ALL DEPENDS ${zelvaro_man}.gz ${zelvaro_generated}/changelog.gz)

install(TARGETS zelvaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop entry and the bus service name the program by its full path, known only at
# install time: `--prefix` and the package choose it then. The bus starts Zelvaro for a
# launcher that activates its entry (DBusActivatable).
install(CODE "
  file(READ \"${zelvaro_generated}/${ZELVARO_APP_ID}.desktop.in\" entry)
  string(REPLACE \"@ZELVARO_EXEC@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zelvaro\"
    entry \"\${entry}\")
  file(WRITE \"${zelvaro_generated}/install/${ZELVARO_APP_ID}.desktop\" \"\${entry}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
    TYPE FILE FILES \"${zelvaro_generated}/install/${ZELVARO_APP_ID}.desktop\")
  set(ZELVARO_APP_ID [[${ZELVARO_APP_ID}]])
  set(zelvaro_program \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zelvaro\")
  configure_file([[${zelvaro_data}/dev.zelvaro.Zelvaro.service.in]]
    [[${zelvaro_generated}/${ZELVARO_APP_ID}.service]] @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/dbus-1/services\"
    TYPE FILE FILES [[${zelvaro_generated}/${ZELVARO_APP_ID}.service]])
")
install(FILES ${zelvaro_generated}/${ZELVARO_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${zelvaro_data}/icons/dev.zelvaro.Zelvaro.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${ZELVARO_APP_ID}.svg)
# For hosts that want a picture of a fixed size (tray hosts, docks of other toolkits).
install(FILES ${zelvaro_data}/icons/dev.zelvaro.Zelvaro-48.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME ${ZELVARO_APP_ID}.png)
# The tray icon; found through the icon theme, or beside the program (see StatusItemIcon).
install(FILES ${zelvaro_data}/icons/dev.zelvaro.Zelvaro-symbolic.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/symbolic/apps
  RENAME ${ZELVARO_APP_ID}-symbolic.svg)
install(FILES ${zelvaro_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${zelvaro_generated}/copyright ${zelvaro_generated}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelvaro)

include(${CMAKE_CURRENT_LIST_DIR}/GnomeExtension.cmake)
