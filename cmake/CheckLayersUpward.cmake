# Shows that the build refuses what runs upward, on scratch copies:
# 1. a copy of src/ passes the layer check as it is, and fails it once a
#    file of the lowest layers includes a header of the shell, in either
#    form ("…" or <…>), or once the lowest layers' CMake file links the shell;
# 2. a small project of two folders built with app_subsystem configures when
#    the higher folder links the lower one, and fails when the lower one
#    links the higher one: through app_subsystem, a plain
#    target_link_libraries, or a helper target of its own; a module that
#    links a folder of src/ fails too.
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
    message(FATAL_ERROR "${what}: the layer check failed:\n${out}${err}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "${what}: the layer check let it pass")
  endif()
  set(check_output "${out}${err}" PARENT_SCOPE)
endfunction()

# 1. Includes and the links that CMake files declare: each fault alone on
# the same copy, put back before the next.
set(tree ${APP_SCRATCH}/includes)
file(COPY ${APP_SOURCE_DIR}/src DESTINATION ${tree})
check_includes(${tree} TRUE "an unchanged copy")
function(check_fault file line what named)
  file(READ ${file} text)
  file(WRITE ${file} "${line}\n${text}")
  check_includes(${tree} FALSE "${what}")
  file(WRITE ${file} "${text}")
  string(FIND "${check_output}" "${named}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${what}: the layer check did not name ${named}:\n${check_output}")
  endif()
endfunction()
set(victim ${tree}/src/foundation/jsstring.cpp)
check_fault(${victim} "#include \"shell/applicationpass.h\"" "foundation including the shell"
            "src/foundation/jsstring.cpp: \"shell/applicationpass.h\"")
check_fault(${victim} "#include <shell/mastercontroller.h>" "foundation including the shell in <…>"
            "src/foundation/jsstring.cpp: <shell/mastercontroller.h>")
check_fault(${tree}/src/foundation/CMakeLists.txt "target_link_libraries(foundation PRIVATE shell)"
            "foundation linking the shell" "src/foundation/CMakeLists.txt: target_link_libraries(foundation ...) links shell")
check_fault(${tree}/src/foundation/CMakeLists.txt "target_link_libraries(app_foundation_extra\n  INTERFACE $<BUILD_INTERFACE:readerscreen>)"
            "a helper of foundation linking readerscreen" "links readerscreen (foundation is below readerscreen)")
check_includes(${tree} TRUE "the copy put back")

# 2. Links, as the targets end up. A project that should fail names the
# message it should fail with (none: the one of a link of low upward).
function(try_project name low_cmake high_cmake expect_ok)
  set(expected "src/low/ links high( \\(through [^)]*\\))?, which is not below it")
  if(ARGN)
    set(expected "${ARGN}")
  endif()
  set(dir ${APP_SCRATCH}/${name})
  file(MAKE_DIRECTORY ${dir}/src/low/modules/mod ${dir}/src/high)
  file(WRITE ${dir}/src/low/modules/mod/mod.cpp "int mod() { return 3; }\n")
  file(WRITE ${dir}/src/low/low.cpp "int low() { return 1; }\n")
  file(WRITE ${dir}/src/high/high.cpp "int low();\nint high() { return low() + 1; }\n")
  file(WRITE ${dir}/src/low/CMakeLists.txt "${low_cmake}\n")
  file(WRITE ${dir}/src/high/CMakeLists.txt "${high_cmake}\n")
  file(WRITE ${dir}/CMakeLists.txt
"cmake_minimum_required(VERSION 3.20)
project(layers_scratch LANGUAGES CXX)
add_library(app_qt INTERFACE)
add_library(app_warnings INTERFACE)
add_custom_target(app_modules)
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
    if(NOT "${out}${err}" MATCHES "${expected}")
      message(FATAL_ERROR "${name}: refused, but not for the link upward:\n${out}${err}")
    endif()
  endif()
endfunction()
set(helper "add_library(low_helper INTERFACE)\ntarget_link_libraries(low_helper INTERFACE $<LINK_ONLY:high>)\ntarget_link_libraries(low PRIVATE low_helper)")
try_project(downward "app_subsystem(low)" "app_subsystem(high PRIVATE low)" TRUE)
try_project(downward_plain "app_subsystem(low)"
            "app_subsystem(high)\nadd_library(high_helper INTERFACE)\ntarget_link_libraries(high_helper INTERFACE low)\ntarget_link_libraries(high PRIVATE high_helper)"
            TRUE)
try_project(upward "app_subsystem(low PRIVATE high)" "app_subsystem(high)" FALSE)
try_project(upward_plain "app_subsystem(low)\ntarget_link_libraries(low PRIVATE high)" "app_subsystem(high)" FALSE)
try_project(upward_helper "app_subsystem(low)\n${helper}" "app_subsystem(high)" FALSE
            "src/low/ links high \\(through low_helper\\), which is not below it")
try_project(upward_elsewhere "app_subsystem(low)" "app_subsystem(high)\ntarget_link_libraries(low PUBLIC high)" FALSE)
try_project(module_plain "app_subsystem(low)\napp_module(mod)" "app_subsystem(high PRIVATE low)" TRUE)
try_project(module_links "app_subsystem(low)\napp_module(mod LIBS low)" "app_subsystem(high)" FALSE
            "src/low/modules/mod/ links low, and a module links no folder of src/")
try_project(module_helper "app_subsystem(low)\napp_module(mod)\ntarget_link_libraries(calvise_mod PRIVATE low_helper)\n${helper}"
            "app_subsystem(high)" FALSE
            "src/low/modules/mod/ links high \\(through low_helper\\), and a module links no folder of src/")

file(REMOVE_RECURSE ${APP_SCRATCH})
message(STATUS "Includes (in both forms) and links that run upward are refused")
