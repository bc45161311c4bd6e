# What `cmake --install` puts in place, and the Debian package CPack makes of
# it. Included from the top-level CMakeLists once the targets exist.
include(GNUInstallDirs)

# One application id, reverse-DNS, names the launcher, the AppStream
# metadata, the icon and the running program (its desktop file name).
set(VORLAN_ID "fr.vorlan.Vorlan")
set(vorlan_data ${PROJECT_SOURCE_DIR}/data)
set(vorlan_generated ${PROJECT_BINARY_DIR}/data)

# The program finds its demo game from where it is installed, so that the
# package works under any prefix; from the build tree it takes the source's.
# The referee's guide, likewise. (bin/ and the package's games/ are at the
# same depth under the prefix.)
file(RELATIVE_PATH vorlan_demo_relatif ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/vorlan/demo)
file(RELATIVE_PATH vorlan_doc_relatif ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DOCDIR})
if(TARGET vorlan_app)
  target_compile_definitions(vorlan_app PRIVATE
    VORLAN_DEMO_RELATIF="${vorlan_demo_relatif}"
    VORLAN_DOC_RELATIF="${vorlan_doc_relatif}"
    VORLAN_DOSSIER_CONSTRUCTION="${PROJECT_BINARY_DIR}"
    VORLAN_DEMO_SOURCE="${PROJECT_SOURCE_DIR}/examples/demo"
    VORLAN_DOCS_SOURCE="${PROJECT_SOURCE_DIR}/docs")
endif()
if(TARGET vorlan)
  target_compile_definitions(vorlan PRIVATE VORLAN_ID="${VORLAN_ID}")
endif()

# The releases, newest first, for the Debian changelog and the AppStream
# metadata: the one in progress carries the project's version, and a
# release whose number is above it is not out yet.
set(vorlan_publications 1.3 1.2 1.1 1.0)
set(vorlan_publication_1.3_jour 2027-01-04)
set(vorlan_publication_1.3_date "Mon, 04 Jan 2027 23:00:00 +0000")
set(vorlan_publication_1.3_resume "Les ordres des joueurs reçus par courrier, vérifiés et répondus ; les échéances, les rappels et les retardataires ; un courrier envoyé une seule fois, tel que préparé, qui ne dit à chaque joueur que ce que sait son pilote ; une partie reçue d'un autre qui ne peut rien écrire hors de son dossier.")
set(vorlan_publication_1.3 "\
  * Ordres reçus par courrier : boîte Maildir, vérification, réponses.
  * Échéances, rappels, retardataires ; minuteur systemd par partie.
  * Courrier envoyé une seule fois, tel que préparé, même après un arrêt.
  * Le courrier ne dit à chaque joueur que ce que sait son pilote.
  * Aucun lien symbolique suivi ; images bornées et lues dans la partie.
  * Journal plus solide ; ordres et joueurs bornés ; fenêtre et ligne de
    commande font le même travail.")
set(vorlan_publication_1.2_jour 2026-12-25)
set(vorlan_publication_1.2_date "Fri, 25 Dec 2026 12:00:00 +0000")
set(vorlan_publication_1.2_resume "Les ordres des pilotes vérifiés puis joués par phases, les contacts trouvés en chemin comme à l'arrivée, le courrier du tour de chaque joueur avec ce que voit son pilote, la partie jouée sans fenêtre, et rien de perdu à la reprise. Un guide de l'arbitre en français.")
set(vorlan_publication_1.2 "\
  * Ordres du tour vérifiés puis joués par phases, fenêtre et --ordres.
  * Contacts trouvés en chemin comme à l'arrivée, marqués et journalisés.
  * Courrier du tour de chaque joueur : message, image de vue, animation.
  * La partie en cours se joue sans fenêtre ; rien n'est perdu à la reprise.
  * Guide de l'arbitre en français ; paquet vérifié par lintian.
  * Fichiers de vue et rotation plus rapides ; mémoire bornée au zoom x20.")
set(vorlan_publication_1.1_jour 2026-12-22)
set(vorlan_publication_1.1_date "Tue, 22 Dec 2026 18:00:00 +0000")
set(vorlan_publication_1.1_resume "Vorlan s'installe : lanceur dans le menu des applications, icône, page de manuel, paquet Debian. Une fenêtre d'accueil ouvre le dossier d'une partie ou une partie récente ; la ligne de commande accepte un dossier de partie et les options --vues, --image, --zoom, --echelle et --demo. Les boîtes de dialogue standard sont en français.")
set(vorlan_publication_1.1 "\
  * Paquet Debian, lanceur, icône, page de manuel, partie de démonstration.
  * Fenêtre d'accueil et parties récentes ; ligne de commande en français.
  * Journal du tour, fenêtre Journal et reprise après un arrêt brutal.
  * Images de ce que voit chaque pilote (vl_*.png).")
set(vorlan_publication_1.0_jour 2026-12-22)
set(vorlan_publication_1.0_date "Tue, 22 Dec 2026 12:00:00 +0000")
set(vorlan_publication_1.0_resume "")
set(vorlan_publication_1.0 "\
  * Première version : le tour de jeu complet d'un arbitre.")
set(vorlan_publiees "")
foreach(v IN LISTS vorlan_publications)
  if(v VERSION_GREATER "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
    continue()
  elseif(v VERSION_EQUAL "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
    set(vorlan_numero_${v} ${PROJECT_VERSION})
  else()
    set(vorlan_numero_${v} ${v}.0)
  endif()
  list(APPEND vorlan_publiees ${v})
endforeach()
set(VORLAN_RELEASES "")
foreach(v IN LISTS vorlan_publiees)
  if(vorlan_publication_${v}_resume)
    string(APPEND VORLAN_RELEASES "    <release version=\"${vorlan_numero_${v}}\" date=\"${vorlan_publication_${v}_jour}\">\n"
           "      <description>\n        <p>${vorlan_publication_${v}_resume}</p>\n      </description>\n    </release>\n")
  else()
    string(APPEND VORLAN_RELEASES "    <release version=\"${vorlan_numero_${v}}\" date=\"${vorlan_publication_${v}_jour}\"/>\n")
  endif()
endforeach()
string(STRIP "${VORLAN_RELEASES}" VORLAN_RELEASES)
# The manual page is dated with the release it documents.
list(GET vorlan_publiees 0 vorlan_courante)
set(VORLAN_DATE ${vorlan_publication_${vorlan_courante}_jour})

configure_file(${vorlan_data}/vorlan.desktop.in ${vorlan_generated}/${VORLAN_ID}.desktop @ONLY)
configure_file(${vorlan_data}/vorlan.metainfo.xml.in ${vorlan_generated}/${VORLAN_ID}.metainfo.xml @ONLY)
configure_file(${vorlan_data}/vorlan.6.in ${vorlan_generated}/vorlan.6 @ONLY)

# Debian wants its manual pages compressed, reproducibly (no name, no date).
find_program(VORLAN_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${vorlan_generated}/vorlan.6.gz
  COMMAND ${VORLAN_GZIP} -9 -n -c ${vorlan_generated}/vorlan.6 > ${vorlan_generated}/vorlan.6.gz
  DEPENDS ${vorlan_generated}/vorlan.6
  VERBATIM)
add_custom_target(vorlan_man ALL DEPENDS ${vorlan_generated}/vorlan.6.gz)

# Debian keeps the programs of its games section in /usr/games: the package
# puts Vorlan there (the `paquet` component, which only CPack installs),
# while `cmake --install` keeps the usual bin/, on every user's PATH.
if(TARGET vorlan)
  install(TARGETS vorlan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT poste)
  install(TARGETS vorlan RUNTIME DESTINATION games COMPONENT paquet EXCLUDE_FROM_ALL)
endif()
# Why the package's remaining lintian tags are kept: see the file itself.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/vorlan.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vorlan COMPONENT paquet EXCLUDE_FROM_ALL)
install(FILES ${vorlan_generated}/${VORLAN_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${vorlan_data}/vorlan.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${VORLAN_ID}.svg)
install(FILES ${vorlan_generated}/${VORLAN_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${vorlan_generated}/vorlan.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The reminders' systemd user units, naming the installed program; a copy
# naming the built one for the test that verifies them (systemd-analyze
# checks that the command exists).
foreach(unite vorlan-rappels@.service vorlan-rappels@.timer)
  set(VORLAN_BINAIRE ${CMAKE_INSTALL_FULL_BINDIR}/vorlan)
  configure_file(${vorlan_data}/${unite}.in ${vorlan_generated}/systemd/${unite} @ONLY)
  install(FILES ${vorlan_generated}/systemd/${unite} DESTINATION lib/systemd/user)
  if(TARGET vorlan)
    set(VORLAN_BINAIRE "$<TARGET_FILE:vorlan>")
    configure_file(${vorlan_data}/${unite}.in ${vorlan_generated}/systemd-essai/${unite}.gen @ONLY)
    file(GENERATE OUTPUT ${vorlan_generated}/systemd-essai/${unite} INPUT ${vorlan_generated}/systemd-essai/${unite}.gen)
  endif()
endforeach()
# The demo game as shipped: not the files a run of it may have left in the
# source tree (saved positions, shots, exported board).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/demo/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlan/demo
  FILES_MATCHING PATTERN "*.png" PATTERN "config.txt" PATTERN "cars.txt" PATTERN "decors.txt")

# The referee's guide and its pictures, beside the changelog.
install(FILES ${PROJECT_SOURCE_DIR}/docs/guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/guide
  FILES_MATCHING PATTERN "*.png")

# Checks of the installed metadata, with the tools the desktops use.
if(BUILD_TESTING)
  find_program(VORLAN_DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(VORLAN_APPSTREAMCLI appstreamcli)
  find_program(VORLAN_MAN man)
  if(VORLAN_DESKTOP_FILE_VALIDATE)
    add_test(NAME donnees_lanceur COMMAND ${VORLAN_DESKTOP_FILE_VALIDATE} ${vorlan_generated}/${VORLAN_ID}.desktop)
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
voit chaque véhicule.\n\
.\n\
Il vérifie puis joue par phases les ordres des pilotes, trouve les\n\
contacts entre véhicules et décors en chemin comme à l'arrivée, et\n\
prépare puis envoie le courrier du tour de chaque joueur : lettre, image\n\
de ce que voit son pilote et animation. Une partie de démonstration et un\n\
guide de l'arbitre en français sont fournis.")
set(CPACK_PACKAGE_CONTACT "Vorlan maintainers <maintainers@users.noreply.c-seed-7ec339c0.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# The changelog Debian asks of a package, from the releases above, newest
# first.
set(vorlan_changelog "")
foreach(v IN LISTS vorlan_publiees)
  string(APPEND vorlan_changelog "vorlan (${vorlan_numero_${v}}) unstable; urgency=medium\n\n${vorlan_publication_${v}}\n\n"
         " -- ${CPACK_PACKAGE_CONTACT}  ${vorlan_publication_${v}_date}\n\n")
endforeach()
string(STRIP "${vorlan_changelog}" vorlan_changelog)
file(CONFIGURE OUTPUT ${vorlan_generated}/changelog CONTENT "${vorlan_changelog}\n" @ONLY)
add_custom_command(OUTPUT ${vorlan_generated}/changelog.gz
  COMMAND ${VORLAN_GZIP} -9 -n -c ${vorlan_generated}/changelog > ${vorlan_generated}/changelog.gz
  DEPENDS ${vorlan_generated}/changelog
  VERBATIM)
add_custom_target(vorlan_changelog ALL DEPENDS ${vorlan_generated}/changelog.gz)
install(FILES ${vorlan_generated}/changelog.gz ${vorlan_data}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
# The package: everything but the bin/ copy of the program.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};vorlan;Unspecified;/;${PROJECT_BINARY_DIR};vorlan;paquet;/")
set(CPACK_GENERATOR DEB)
include(CPack)
