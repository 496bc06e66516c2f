# The libraries above the core, in dependency order. A folder is added once it exists.
foreach(lib core/lib/dov core/lib/ivracfg script core/lib/hobbin core/lib/brenn examples/common ext/lib/nira ext/lib/ruvo ext/lib/vessik examples/fountain product/ivraquen examples/netchat examples/pqmtool examples/tilewalk examples/portalmap examples/voxelwalk)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${lib}/CMakeLists.txt)
    add_subdirectory(${lib})
  endif()
endforeach()
