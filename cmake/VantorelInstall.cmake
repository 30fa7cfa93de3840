# Installed layout and the Debian package (cpack -G DEB).
#
#   <prefix>/bin/vantorel, vantorel-cli, vantorel-sim
#   <prefix>/share/vantorel/          fonts/, strings.tsv, defaults/ (first start), screenshots/
#   <prefix>/share/applications/      org.vantorel.Vantorel.desktop
#   <prefix>/share/metainfo/          org.vantorel.Vantorel.metainfo.xml
#   <prefix>/share/mime/packages/     vantorel.xml (HPGL *.plt, packed plot files)
#   <prefix>/share/icons/hicolor/scalable/apps/org.vantorel.Vantorel.svg
#   <prefix>/lib/udev/rules.d/        60-vantorel.rules
#
# The programs find share/vantorel beside their bin folder wherever the tree is
# unpacked, so the package also runs from a temporary root.
include(GNUInstallDirs)

set(VANTOREL_HOMEPAGE "https://vantorel.example.org" CACHE STRING
    "Project address written into the AppStream metainfo (homepage and screenshot)")
set(VANTOREL_APP_ID org.vantorel.Vantorel)
set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)
set(data_dir ${CMAKE_INSTALL_DATADIR}/vantorel)

set(programs vantorel-cli vantorel-sim)
if(TARGET vantorel)
  list(PREPEND programs vantorel)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The fonts are installed by src/core/plot. The string table is compiled into the
# programs; the installed copy is the reference for translators and support.
install(FILES ${PROJECT_SOURCE_DIR}/resources/strings.tsv DESTINATION ${data_dir})
install(FILES ${PROJECT_SOURCE_DIR}/resources/defaults/VantorelPara.ini DESTINATION ${data_dir}/defaults)
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/screenshots/main-window-en.png)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/screenshots/main-window-en.png DESTINATION ${data_dir}/screenshots)
endif()
if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/ DESTINATION ${data_dir}/icons)
endif()

if(TARGET vantorel)
  configure_file(${desktop_dir}/${VANTOREL_APP_ID}.metainfo.xml
                 ${PROJECT_BINARY_DIR}/${VANTOREL_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${desktop_dir}/${VANTOREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_BINARY_DIR}/${VANTOREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${desktop_dir}/vantorel-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME vantorel.xml)
  install(FILES ${desktop_dir}/${VANTOREL_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
# udev reads /lib/udev/rules.d (= /usr/lib/udev/rules.d on a merged /usr).
install(FILES ${PROJECT_SOURCE_DIR}/resources/udev/60-vantorel.rules DESTINATION lib/udev/rules.d)

# --- Debian package ---------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantorel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vantorel developers")
set(CPACK_PACKAGE_CONTACT "The Vantorel developers <vantorel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control centre for cutting machines and marker plotters")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Opens HPGL and packed plot files, shows and edits the cutting paths, queues jobs\n"
       "and drives the cutting machine or plotter attached over USB or TCP. With\n"
       "vantorel-cli for scripts and vantorel-sim, a simulated machine.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VANTOREL_HOMEPAGE})
# The runtime dependencies are the Debian packages of the libraries the programs link
# (dpkg-shlibdeps), plus what the desktop integration calls on install.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk | fonts-wqy-microhei | fonts-arphic-ukai")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "udev")
include(CPack)
