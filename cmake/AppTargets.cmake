# app_subsystem(<name> [DEPS <targets>...])
# Adds every .cpp/.h/.c below the calling folder to the one static library
# `appcore` that the program, the tools and the tests link. <name> becomes a
# target that stands for `appcore`, so code can still name the subsystem it
# needs. DEPS are the third-party targets the folder needs; they are linked
# to `appcore`. Which folders a folder may include is the order of the
# layers (APP_SUBSYSTEMS in the top CMakeLists.txt), checked by
# cmake/CheckLayers.cmake.
function(app_subsystem name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set_property(GLOBAL APPEND PROPERTY APP_CORE_SOURCES ${_src})
  foreach(d ${A_DEPS})
    if(NOT d IN_LIST APP_SUBSYSTEMS)
      set_property(GLOBAL APPEND PROPERTY APP_CORE_DEPS ${d})
    endif()
  endforeach()
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE appcore)
endfunction()

# app_test(<name> SOURCES <files>... [LIBS <targets>...] [TIMEOUT <s>])
# One Qt Test program registered with CTest, run offscreen. It is named
# tst_<area> after its folder and starts through tests/testsupport
# (APP_TEST_CLASS, APP_TEST_MAIN); a program that talks to the sample
# publisher also links app_testsupport_publisher.
function(app_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test app_testsupport app_warnings ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 240)
  endif()
  # Programs run up to three times slower under the sanitizers.
  if(APP_ASAN)
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 2")
  endif()
  # A connection or a call made by name that fails fails the test.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    FAIL_REGULAR_EXPRESSION "QObject::connect: (No such (signal|slot)|Cannot connect|Parentheses expected|Incompatible sender/receiver)|QMetaObject::invokeMethod: No such method"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;APP_SOURCE_DIR=${CMAKE_SOURCE_DIR};APP_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
