# Installs the game as a Linux desktop game (cmake --install): the program in bin/, its data in
# share/citybus/, a launcher, icons, the store entry and a man page. The icons are drawn from
# dist/${CITYBUS_APP_ID}.svg and the man page is made from --help, both at build time.

find_program(CITYBUS_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(CITYBUS_HELP2MAN help2man REQUIRED)

set(CITYBUS_DIST ${PROJECT_SOURCE_DIR}/dist)
set(CITYBUS_ICON_SVG ${CITYBUS_DIST}/${CITYBUS_APP_ID}.svg)
set(CITYBUS_ICON_SIZES 16 24 32 48 64 128 256 512)

set(CITYBUS_DESKTOP_OUTPUTS)
foreach(size IN LISTS CITYBUS_ICON_SIZES)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${CITYBUS_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${CITYBUS_RSVG_CONVERT} --width ${size} --height ${size} --output ${png}
            ${CITYBUS_ICON_SVG}
    DEPENDS ${CITYBUS_ICON_SVG}
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  list(APPEND CITYBUS_DESKTOP_OUTPUTS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# help2man runs the program for --help and --version; the sanitizer build's leak checker has
# nothing to say about that.
set(CITYBUS_MAN_PAGE ${CMAKE_BINARY_DIR}/citybus.6)
add_custom_command(
  OUTPUT ${CITYBUS_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${CITYBUS_HELP2MAN} --no-info --section 6
          --name "drive a city bus through day, night and snow"
          --include ${CITYBUS_DIST}/citybus.h2m --output ${CITYBUS_MAN_PAGE}
          $<TARGET_FILE:citybus>
  DEPENDS citybus ${CITYBUS_DIST}/citybus.h2m
  COMMENT "Writing the man page from --help"
  VERBATIM)
list(APPEND CITYBUS_DESKTOP_OUTPUTS ${CITYBUS_MAN_PAGE})
add_custom_target(citybus_desktop ALL DEPENDS ${CITYBUS_DESKTOP_OUTPUTS})

install(TARGETS citybus RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/citybus
        FILES_MATCHING PATTERN "*.json")
install(FILES ${CITYBUS_DIST}/${CITYBUS_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CITYBUS_DIST}/${CITYBUS_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CITYBUS_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CITYBUS_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
