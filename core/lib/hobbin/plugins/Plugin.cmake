# ivra_plugin(name SOURCES ... [DEPS ...] [OUTPUT_DIR dir]): one service plug-in, a shared
# object without the "lib" prefix that links the core statically and exports only the
# entry points and connectors (plugin.map).
function(ivra_plugin name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE hobbin_abi ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${IVRA_PLUGIN_MAP})
  target_link_options(${name} PRIVATE "-Wl,--version-script=${IVRA_PLUGIN_MAP}")
  # Everything but the system's shared libraries is inside; clang's sanitizers leave their
  # runtime to the program, so only GCC builds can check that.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${name} PRIVATE "-Wl,--no-undefined")
  endif()
  if(ARG_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR})
  else()
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${IVRA_RUN_DIR}/plugin/debug)
  endif()
endfunction()
set(IVRA_PLUGIN_MAP ${CMAKE_CURRENT_LIST_DIR}/plugin.map)
