# app_subsystem(<name> [DEPS <targets>...])
# Builds every .cpp/.h below the calling folder into the static library <name>.
function(app_subsystem name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT _src)
    return()
  endif()
  add_library(${name} STATIC ${_src})
  # Subsystems that have no code yet are simply left out.
  set(_deps)
  foreach(d ${A_DEPS})
    if(TARGET ${d})
      list(APPEND _deps ${d})
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC
    Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network Qt5::Sql Qt5::Concurrent
    Qt5::Multimedia Qt5::MultimediaWidgets Qt5::WebKit Qt5::WebKitWidgets
    QuaZip::QuaZip OpenSSL::Crypto Threads::Threads ${_deps})
  target_link_libraries(${name} PRIVATE app_warnings)
endfunction()

# app_test(<name> SOURCES <files>... [LIBS <targets>...] [TIMEOUT <s>])
# One Qt Test program registered with CTest, run offscreen.
function(app_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test app_warnings ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 240)
  endif()
  # A connection made by name that fails to connect fails the test.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    FAIL_REGULAR_EXPRESSION "QObject::connect: (No such (signal|slot)|Cannot connect|Parentheses expected|Incompatible sender/receiver)"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;APP_SOURCE_DIR=${CMAKE_SOURCE_DIR};APP_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
