# The version and the commit every executable prints with --version and the server shows as its
# build-info metric, read once at configure time. Without git (a source tarball) the commit is
# "unknown"; TEBRUN_COMMIT on the cmake command line sets it instead.
set(TEBRUN_COMMIT "" CACHE STRING "Commit the build is made from (empty: asked of git at configure time)")
set(tebrun_commit "${TEBRUN_COMMIT}")
if(tebrun_commit STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE tebrun_commit OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE tebrun_git_status ERROR_QUIET)
    if(NOT tebrun_git_status EQUAL 0)
      set(tebrun_commit "")
    endif()
  endif()
endif()
if(tebrun_commit STREQUAL "")
  set(tebrun_commit "unknown")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildInfo.hpp.in ${PROJECT_BINARY_DIR}/generated/tebrun/BuildInfo.hpp @ONLY)
add_library(tebrun_build_info INTERFACE)
target_include_directories(tebrun_build_info INTERFACE ${PROJECT_BINARY_DIR}/generated)
