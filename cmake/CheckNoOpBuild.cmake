# Checks that a build with nothing changed does no work: configures the
# build folder again, then builds TARGETS; a build that runs any step fails,
# with Ninja's reasons for each step. A generated file written again with the same
# content, a stamp touched on every run or a step without outputs shows
# here. Run as: cmake -DBUILD_DIR=<dir> -DNINJA=<ninja> "-DTARGETS=a;b"
#               -P CheckNoOpBuild.cmake
# (the test `build_noop`, run after a build: it is that build's second run).
# A folder whose program was never built, or not built with Ninja, is
# skipped.
if(NOT NINJA MATCHES "ninja" OR NOT EXISTS "${BUILD_DIR}/build.ninja")
  message("SKIPPED: not a Ninja build folder")
  return()
endif()
foreach(_t IN LISTS TARGETS)
  execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t query ${_t} RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "CheckNoOpBuild: no target ${_t} in ${BUILD_DIR}")
  endif()
endforeach()
if(NOT EXISTS "${BUILD_DIR}/bin/calvise")
  message("SKIPPED: the program is not built in ${BUILD_DIR}")
  return()
endif()

# The configuration again, as CMake runs it when its inputs change.
execute_process(COMMAND ${CMAKE_COMMAND} ${BUILD_DIR} RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "CheckNoOpBuild: configuring ${BUILD_DIR} again failed:\n${_err}")
endif()

# A build for real: the check of the globbed folders (CONFIGURE_DEPENDS)
# runs on every build and keeps a dry run from ever saying "no work".
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -d explain ${TARGETS}
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _explain)
if(NOT _rc EQUAL 0 OR NOT _out MATCHES "ninja: no work to do")
  message(FATAL_ERROR "CheckNoOpBuild: a build with nothing changed ran steps:\n${_out}\n${_explain}")
endif()
message("A build of ${TARGETS} with nothing changed does no work.")
