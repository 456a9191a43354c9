# Shows that the build refuses what runs upward, on scratch copies:
# 1. a copy of src/ passes the include check as it is, and fails it once a
#    file of the lowest layers includes a header of the shell;
# 2. a small project of two folders built with app_subsystem configures when
#    the higher folder links the lower one, and fails when the lower one
#    links the higher one.
# Run as `cmake -P` with APP_SOURCE_DIR, APP_LAYERS and APP_SCRATCH (a folder
# it may empty). Fails (FATAL_ERROR) when a check does not hold.
if(NOT DEFINED APP_SOURCE_DIR OR NOT DEFINED APP_SCRATCH OR "${APP_LAYERS}" STREQUAL "")
  message(FATAL_ERROR "CheckLayersUpward: APP_SOURCE_DIR, APP_LAYERS and APP_SCRATCH are needed")
endif()
file(REMOVE_RECURSE ${APP_SCRATCH})
file(MAKE_DIRECTORY ${APP_SCRATCH})

function(check_includes tree expect_ok what)
  execute_process(COMMAND ${CMAKE_COMMAND} -DAPP_SOURCE_DIR=${tree} -DAPP_LAYERS=${APP_LAYERS}
                          -P ${APP_SOURCE_DIR}/cmake/CheckLayers.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: the include check failed:\n${out}${err}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "${what}: the include check let it pass")
  endif()
  set(check_output "${out}${err}" PARENT_SCOPE)
endfunction()

# 1. Includes.
set(tree ${APP_SCRATCH}/includes)
file(COPY ${APP_SOURCE_DIR}/src DESTINATION ${tree})
check_includes(${tree} TRUE "an unchanged copy")
set(victim ${tree}/src/foundation/jsstring.cpp)
file(READ ${victim} text)
file(WRITE ${victim} "#include \"shell/applicationpass.h\"\n${text}")
check_includes(${tree} FALSE "foundation including the shell")
if(NOT check_output MATCHES "src/foundation/jsstring.cpp: \"shell/applicationpass.h\"")
  message(FATAL_ERROR "the include check did not name the upward include:\n${check_output}")
endif()

# 2. Links.
function(try_project name lower_links_higher expect_ok)
  set(dir ${APP_SCRATCH}/${name})
  file(MAKE_DIRECTORY ${dir}/src/low ${dir}/src/high)
  file(WRITE ${dir}/src/low/low.cpp "int low() { return 1; }\n")
  file(WRITE ${dir}/src/high/high.cpp "int low();\nint high() { return low() + 1; }\n")
  if(lower_links_higher)
    file(WRITE ${dir}/src/low/CMakeLists.txt "app_subsystem(low PRIVATE high)\n")
    file(WRITE ${dir}/src/high/CMakeLists.txt "app_subsystem(high)\n")
  else()
    file(WRITE ${dir}/src/low/CMakeLists.txt "app_subsystem(low)\n")
    file(WRITE ${dir}/src/high/CMakeLists.txt "app_subsystem(high PRIVATE low)\n")
  endif()
  file(WRITE ${dir}/CMakeLists.txt
"cmake_minimum_required(VERSION 3.20)
project(layers_scratch LANGUAGES CXX)
add_library(app_qt INTERFACE)
add_library(app_warnings INTERFACE)
set(APP_SUBSYSTEMS low high)
include(${APP_SOURCE_DIR}/cmake/AppTargets.cmake)
add_subdirectory(src/low)
add_subdirectory(src/high)
")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: a link downward was refused:\n${out}${err}")
  elseif(NOT expect_ok)
    if(rc EQUAL 0)
      message(FATAL_ERROR "${name}: a link upward was accepted")
    endif()
    if(NOT "${out}${err}" MATCHES "src/low/ links high, which is not below it")
      message(FATAL_ERROR "${name}: refused, but not for the link upward:\n${out}${err}")
    endif()
  endif()
endfunction()
try_project(downward FALSE TRUE)
try_project(upward TRUE FALSE)

file(REMOVE_RECURSE ${APP_SCRATCH})
message(STATUS "An include and a link that run upward are both refused")
