# Shared build helpers.

# add_subdirectory for each listed folder that has a CMakeLists.txt.
function(tebrun_add_subdirs base)
  foreach(dir ${ARGN})
    if(EXISTS ${base}/${dir}/CMakeLists.txt)
      add_subdirectory(${base}/${dir})
    endif()
  endforeach()
endfunction()

# add_subdirectory for every direct child folder of the current source dir with a CMakeLists.txt.
function(tebrun_add_all_subdirs)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Warnings as errors for our own code.
function(tebrun_warnings target)
  # -Wrestrict: GCC 12 reports false positives inside std::string's operator+ at -O2 (GCC bug 105329).
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# A GoogleTest executable: tebrun_test(NAME sources... LIBS libs...)
function(tebrun_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tebrun_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE TEBRUN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TEBRUN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# A Google Benchmark executable.
function(tebrun_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  tebrun_warnings(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE TEBRUN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
