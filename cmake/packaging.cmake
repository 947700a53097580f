# Installation in the conventional places, and the packages made from it: a
# .tar.gz and a Debian package on Linux, a .zip of the Windows build.
#   bin/                          tarvex, velmor, and the plot tools
#   share/tarvex-velmor/          the gnuplot scripts of the plot tools
#   share/doc/tarvex-velmor/      README, docs/ (the references, pictures), examples/
set(CMAKE_INSTALL_DOCDIR share/doc/tarvex-velmor CACHE PATH "Documentation")
include(GNUInstallDirs)

install(TARGETS tarvex velmor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB PLOT_TOOLS ${CMAKE_SOURCE_DIR}/tools/plot-*.sh)
foreach(tool ${PLOT_TOOLS})
  get_filename_component(name ${tool} NAME_WE)
  install(PROGRAMS ${tool} DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${name})
endforeach()
file(GLOB PLOT_SCRIPTS ${CMAKE_SOURCE_DIR}/tools/*.gp)
install(FILES ${PLOT_SCRIPTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvex-velmor)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples DESTINATION ${CMAKE_INSTALL_DOCDIR} USE_SOURCE_PERMISSIONS)

set(CPACK_PACKAGE_NAME tarvex-velmor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tarvex-velmor developers")
set(CPACK_PACKAGE_CONTACT "tarvex-velmor developers <tarvex-velmor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Heat-shield thermal response (tarvex) and annular-duct velocity distribution (velmor)")
set(CPACK_PACKAGE_DESCRIPTION "tarvex computes the transient temperature field in an ablating \
heat-shield layer on a body of revolution; velmor computes the meridional velocity distribution \
across an annular duct.")
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnuplot-nox, parallel")
endif()
include(CPack)
