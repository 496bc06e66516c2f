# The sanitizers' settings for every test. Plug-ins and audio back-ends open and close
# libraries with thread storage; LeakSanitizer's tracking of those blocks (__tls_get_addr) can
# leave it a stale one that faults its tracer at exit. Without that tracking the leak check stays.
set(IVRA_TEST_ENV "ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0;UBSAN_OPTIONS=print_stacktrace=1")
# Tests in a real window: Mesa's allocations kept for the process are no leak of ours.
set(IVRA_WINDOW_TEST_ENV "ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/core/lib/hobbin/plugins/sdl/tests/leaks.supp;UBSAN_OPTIONS=print_stacktrace=1")

# ivra_library(name [WHOLE_ARCHIVE] DEPS ...): one static library from the source/ folder beside
# this CMakeLists.txt, with its tests from tests/ as one GoogleTest program. WHOLE_ARCHIVE is for
# libraries of self-registering globals: `name` is then an interface target that links every
# object file of the archive `name`_archive, so no consumer's linker drops one.
# Sources are globbed, subfolders included, so that a new file needs no edit here;
# includes name a file by its path below source/ ("values/quen_var.h").
function(ivra_library name)
  cmake_parse_arguments(ARG "WHOLE_ARCHIVE" "" "DEPS;TEST_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/source/*.cpp)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${dir}/source/*.h)
  set(lib ${name})
  if(ARG_WHOLE_ARCHIVE)
    set(lib ${name}_archive)
  endif()
  add_library(${lib} STATIC ${srcs} ${hdrs})
  # Compiled IVRA_UNITY_BATCH files at a time, as the tests are: most of a file's compile goes to the
  # headers it shares with its neighbours. The file-local names of one library's sources must
  # differ (a clash fails the build); a file that must stay on its own (one that takes far
  # longer than its neighbours, or one whose explicit instantiations would repeat another's)
  # is marked SKIP_UNITY_BUILD_INCLUSION in its library's CMakeLists.txt.
  if(IVRA_UNITY)
    set_target_properties(${lib} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${IVRA_UNITY_BATCH})
  endif()
  # Quote-only search path: our "strings.h" must not shadow the system <strings.h>.
  target_compile_options(${lib} PUBLIC "-iquote${dir}/source")
  target_link_libraries(${lib} PUBLIC ${ARG_DEPS})
  if(ARG_WHOLE_ARCHIVE)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endif()
  if(IVRA_TESTS AND EXISTS ${dir}/tests)
    file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
    if(tsrcs)
      add_executable(${name}_tests ${tsrcs})
      # Compiled eight files at a time: a test file's compile goes mostly to the instantiations
      # of the headers it shares with its neighbours, made once per batch so. The price: the
      # file-local names of one library's test files must differ.
      set_target_properties(${name}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
      # GoogleTest's headers, read once per program instead of once per batch.
      target_precompile_headers(${name}_tests PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
      # g++ 12 at -O3 takes "text" + std::string in the tests for a memcpy of 2^63 bytes (its
      # known false positive in std::string's inserts); the sanitizer builds check those copies.
      target_compile_options(${name}_tests PRIVATE
        $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release>>:-Wno-stringop-overflow -Wno-array-bounds>)
      # Test support headers sit at the top of tests/, beside the grouped tests.
      target_compile_options(${name}_tests PRIVATE "-iquote${dir}/tests")
      target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
      target_compile_definitions(${name}_tests PRIVATE IVRA_TEST_DATA_DIR="${dir}/tests/data")
      set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
      gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${IVRA_TEST_ENV}")
    endif()
  endif()
endfunction()
