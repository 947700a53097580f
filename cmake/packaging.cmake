# Installation in the conventional places, and the packages made from it: a
# .tar.gz and a Debian package on Linux, a .zip of the Windows build.
#   bin/                          tarvex, velmor, plot-tarvex, plot-velmor
#   share/tarvex-velmor/tools/    the plot tools with their gnuplot and awk scripts
#   share/doc/tarvex-velmor/      README, CHANGELOG, docs/ (the references, pictures), examples/
#   lib/python3.X/dist-packages/  the Python modules tarvex and velmor (python/CMakeLists.txt)
# The directories are set in the top CMakeLists.txt, before any folder asks for them.

install(TARGETS tarvex velmor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The plot tools are installed together (each sources and reads files beside
# it); bin/ gets a small entry point for each.
file(GLOB PLOT_TOOLS ${CMAKE_SOURCE_DIR}/tools/plot-*.sh)
list(REMOVE_ITEM PLOT_TOOLS ${CMAKE_SOURCE_DIR}/tools/plot-setup.sh)
file(GLOB PLOT_FILES ${CMAKE_SOURCE_DIR}/tools/*.gp ${CMAKE_SOURCE_DIR}/tools/*.awk
     ${CMAKE_SOURCE_DIR}/tools/plot-setup.sh ${CMAKE_SOURCE_DIR}/tools/paraview-field.py)
set(TOOLS_DIR ${CMAKE_INSTALL_DATADIR}/tarvex-velmor/tools)
install(PROGRAMS ${PLOT_TOOLS} DESTINATION ${TOOLS_DIR})
install(FILES ${PLOT_FILES} DESTINATION ${TOOLS_DIR})
file(RELATIVE_PATH TOOLS_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${TOOLS_DIR})
foreach(tool ${PLOT_TOOLS})
  get_filename_component(name ${tool} NAME_WE)
  get_filename_component(file ${tool} NAME)
  file(WRITE ${CMAKE_BINARY_DIR}/entry/${name}
       "#!/bin/sh\n# Runs the plot tool where it is installed (also through a symlink to this file).\n"
       "self=$0\nwhile [ -L \"$self\" ]; do\n  link=$(readlink \"$self\")\n"
       "  case \"$link\" in /*) self=$link ;; *) self=$(dirname \"$self\")/$link ;; esac\ndone\n"
       "exec \"$(dirname \"$self\")/${TOOLS_FROM_BIN}/${file}\" \"$@\"\n")
  install(PROGRAMS ${CMAKE_BINARY_DIR}/entry/${name} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
install(FILES README.md CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
  # The package installs plot-tarvex and plot-velmor, which run gnuplot.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnuplot-nox | gnuplot")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "parallel")
  if(TVM_PYTHON_MODULES)
    # The modules are built for this Python; numpy makes their arrays.
    string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS
           ", python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${TVM_PYTHON_NEXT_MINOR}), python3-numpy")
    string(APPEND CPACK_DEBIAN_PACKAGE_SUGGESTS ", python3-pandas, python3-distributed")
  endif()
endif()
include(CPack)
