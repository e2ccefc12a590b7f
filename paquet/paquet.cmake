# The Debian package of the program (`make paquet`): the executable, its desktop entry and its
# icon, nothing else. The libraries it needs become the package's dependencies, read from the
# executable itself by dpkg-shlibdeps, so that they follow what the program really links.
if(NOT TARGET kelvo-dubri)
  return()
endif()

include(GNUInstallDirs)

set(KELVO_IDENTIFIANT com.peltovusk.kelvodubri)

install(TARGETS kelvo-dubri RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${KELVO_IDENTIFIANT}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The full logo, under the name the desktop entry asks for.
install(FILES ${CMAKE_SOURCE_DIR}/web/public/logo-kelvo.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME ${KELVO_IDENTIFIANT}.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvo-dubri)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "PELTO VUSK")
set(CPACK_PACKAGE_CONTACT "PELTO VUSK <contact@peltovusk.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PELTO VUSK Desktop")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Documents and folders are opened with xdg-open; without it the program runs but cannot open them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
# Debian's long description, under the summary line above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Logiciel de gestion hors ligne pour les très petites entreprises d'Afrique de l'Ouest et \
du Centre : caisse rapide, stocks, crédits clients, trésorerie, comptabilité SYSCOHADA. \
Un seul programme, kelvo-dubri, dans une fenêtre GTK et WebKitGTK.")
include(CPack)
