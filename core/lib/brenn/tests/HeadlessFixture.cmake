# brenn_headless_fixture(target): a test program of a library above brenn that runs on brenn's
# headless platform fixture (headless_platform.h) with the Dov tests' log capture.
function(brenn_headless_fixture target)
  set(brenn_tests_dir ${CMAKE_SOURCE_DIR}/core/lib/brenn/tests)
  target_sources(${target} PRIVATE ${brenn_tests_dir}/headless_platform.cpp ${brenn_tests_dir}/brenn_test_support.cpp)
  target_compile_options(${target} PRIVATE "-iquote${brenn_tests_dir}" "-iquote${CMAKE_SOURCE_DIR}/core/lib/dov/tests"
    "-iquote${CMAKE_SOURCE_DIR}/core/lib/hobbin/tests")
  target_compile_definitions(${target} PRIVATE HOBBIN_RUN_PLUGIN_DIR="${IVRA_RUN_DIR}/plugin/debug"
    BRENN_TEST_FONT="${CMAKE_SOURCE_DIR}/data/+ivra/font/garamondExport.png"
    BRENN_TEST_SHADERS="${CMAKE_SOURCE_DIR}/data/+ivra/shader/default.dov")
  add_dependencies(${target} headless)
endfunction()
