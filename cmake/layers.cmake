# The include directories of the layers. A library's own sources see the
# headers of its folders (include/<target>/own); a target that links it sees
# its public headers alone (include/<target>/public), each a link in the build
# directory to the header in the tree: an include of a header that a library
# keeps to itself (OWN), of a library that the target does not link (a layer
# above, the other program) or of a subfolder that is another library does
# not build. tools/check-layers.py holds the order of the folders of one
# library (tarvex/state, thermal, run) as well.
function(tvm_headers target)
  cmake_parse_arguments(H "" "" "FOLDERS;OWN" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/own ${root}/public)
  foreach(folder ${H_FOLDERS})
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    foreach(header ${headers})
      set(trees own)
      if(NOT header IN_LIST H_OWN)
        list(APPEND trees public)
      endif()
      foreach(tree ${trees})
        get_filename_component(dir ${root}/${tree}/${header} DIRECTORY)
        file(MAKE_DIRECTORY ${dir})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${root}/${tree}/${header} SYMBOLIC)
      endforeach()
    endforeach()
  endforeach()
  target_include_directories(${target} PRIVATE ${root}/own INTERFACE ${root}/public)
endfunction()
