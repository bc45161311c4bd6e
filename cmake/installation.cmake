# What `cmake --install` puts in place, and the Debian package CPack makes of
# it. Included from the top-level CMakeLists once the targets exist.
include(GNUInstallDirs)

# The desktop id names the launcher and the AppStream metadata alike. The
# .example domain is reserved, so it can be nobody else's.
set(VORLAN_ID "example.vorlan.vorlan")
set(VORLAN_DATE "2026-12-22")
set(vorlan_data ${PROJECT_SOURCE_DIR}/data)
set(vorlan_generated ${PROJECT_BINARY_DIR}/data)

# The program finds its demo game from where it is installed, so that the
# package works under any prefix; from the build tree it takes the source's.
file(RELATIVE_PATH vorlan_demo_relatif ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/vorlan/demo)
if(TARGET vorlan_app)
  target_compile_definitions(vorlan_app PRIVATE
    VORLAN_DEMO_RELATIF="${vorlan_demo_relatif}"
    VORLAN_DOSSIER_CONSTRUCTION="${PROJECT_BINARY_DIR}"
    VORLAN_DEMO_SOURCE="${PROJECT_SOURCE_DIR}/examples/demo")
endif()

configure_file(${vorlan_data}/vorlan.metainfo.xml.in ${vorlan_generated}/${VORLAN_ID}.metainfo.xml @ONLY)
configure_file(${vorlan_data}/vorlan.6.in ${vorlan_generated}/vorlan.6 @ONLY)

# Debian wants its manual pages compressed, reproducibly (no name, no date).
find_program(VORLAN_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${vorlan_generated}/vorlan.6.gz
  COMMAND ${VORLAN_GZIP} -9 -n -c ${vorlan_generated}/vorlan.6 > ${vorlan_generated}/vorlan.6.gz
  DEPENDS ${vorlan_generated}/vorlan.6
  VERBATIM)
add_custom_target(vorlan_man ALL DEPENDS ${vorlan_generated}/vorlan.6.gz)

if(TARGET vorlan)
  install(TARGETS vorlan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${vorlan_data}/vorlan.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${VORLAN_ID}.desktop)
install(FILES ${vorlan_data}/vorlan.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${vorlan_generated}/${VORLAN_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${vorlan_generated}/vorlan.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The demo game as shipped: not the files a run of it may have left in the
# source tree (saved positions, shots, exported board).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/demo/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlan/demo
  FILES_MATCHING PATTERN "*.png" PATTERN "config.txt" PATTERN "cars.txt" PATTERN "decors.txt")

# Checks of the installed metadata, with the tools the desktops use.
if(BUILD_TESTING)
  find_program(VORLAN_DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(VORLAN_APPSTREAMCLI appstreamcli)
  find_program(VORLAN_MAN man)
  if(VORLAN_DESKTOP_FILE_VALIDATE)
    add_test(NAME donnees_lanceur COMMAND ${VORLAN_DESKTOP_FILE_VALIDATE} ${vorlan_data}/vorlan.desktop)
  endif()
  if(VORLAN_APPSTREAMCLI)
    add_test(NAME donnees_metainfo
      COMMAND ${VORLAN_APPSTREAMCLI} validate --no-net --no-color ${vorlan_generated}/${VORLAN_ID}.metainfo.xml)
  endif()
  if(VORLAN_MAN)
    # groff's warnings (bad macros, unknown escapes) fail the test.
    add_test(NAME donnees_manuel
      COMMAND sh -c "out=$(LC_ALL=C.UTF-8 MANWIDTH=80 \"$0\" --warnings -E UTF-8 -l \"$1\" 2>&1 >/dev/null); \
test -z \"$out\" || { echo \"$out\"; exit 1; }" ${VORLAN_MAN} ${vorlan_generated}/vorlan.6)
  endif()
endif()

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME vorlan)
set(CPACK_PACKAGE_VENDOR "Vorlan")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "outil de l'arbitre des combats de véhicules sur plateau")
# Debian's long description: lines under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "\
Vorlan aide l'arbitre d'une partie par correspondance de combat de\n\
véhicules sur plateau : il affiche le plateau et ses pièces, déplace les\n\
véhicules selon les manœuvres du jeu, mesure les distances, trace les\n\
lignes de tir, lance les dés, enregistre les positions et écrit ce que\n\
voit chaque véhicule. Une partie de démonstration est fournie.")
set(CPACK_PACKAGE_CONTACT "Vorlan maintainers <maintainers@users.noreply.c-seed-7ec339c0.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from what the program links; Qt's French texts
# are read at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# The players' mail goes through the system's sendmail command: any mail
# transfer agent, or msmtp's own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, default-mta | mail-transport-agent | msmtp-mta")
set(CPACK_GENERATOR DEB)
include(CPack)
