# app_subsystem(<name> [PUBLIC <targets>...] [PRIVATE <targets>...])
# Builds every .cpp/.h/.c below the calling folder as the static library
# <name>. PUBLIC names what its headers need (lower folders and third-party
# targets), PRIVATE what only its sources need. A folder links only folders
# below it in the order of the layers (APP_SUBSYSTEMS in the top
# CMakeLists.txt): naming one above, or itself, fails the configuration, so
# a call that runs upward does not link; a link added any other way is
# checked once every CMake file has been read (app_check_links). Which
# folders a folder may include is checked by cmake/CheckLayers.cmake.
function(app_subsystem name)
  cmake_parse_arguments(A "" "" "PUBLIC;PRIVATE" ${ARGN})
  list(FIND APP_SUBSYSTEMS ${name} _own)
  if(_own LESS 0)
    message(FATAL_ERROR "src/${name}/ is not in the order of the layers (APP_SUBSYSTEMS)")
  endif()
  foreach(d ${A_PUBLIC} ${A_PRIVATE})
    list(FIND APP_SUBSYSTEMS ${d} _at)
    if(_at GREATER_EQUAL _own)
      message(FATAL_ERROR "src/${name}/ links ${d}, which is not below it in the order of the layers")
    endif()
  endforeach()
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  # A folder's modules (modules/<name>/) are libraries of their own.
  list(FILTER _src EXCLUDE REGEX "${CMAKE_CURRENT_SOURCE_DIR}/modules/")
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC app_qt ${A_PUBLIC} PRIVATE ${A_PRIVATE} app_warnings)
  set_property(GLOBAL APPEND PROPERTY APP_SUBSYSTEM_TARGETS ${name})
endfunction()

# app_module(<name> [LIBS <targets>...])
# Builds every .cpp/.h below modules/<name>/ of the calling folder as the
# module libcalvise_<name>.so in the build's program folder, which the
# program loads when it first needs it (src/platform/modules.h). A module
# links the libraries it wraps and no folder of src/: what it needs of the
# program comes through the interfaces it implements. The modules (target
# app_modules) are built before the folder platform, so every program of
# the build has them.
function(app_module name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/modules/${name}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/modules/${name}/*.h)
  add_library(calvise_${name} MODULE ${_src})
  target_include_directories(calvise_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(calvise_${name} PRIVATE ${A_LIBS} app_warnings)
  set_target_properties(calvise_${name} PROPERTIES PREFIX "lib"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  add_dependencies(app_modules calvise_${name})
  set_property(GLOBAL APPEND PROPERTY APP_MODULE_TARGETS calvise_${name})
endfunction()

# The names of the targets that link items (LINK_LIBRARIES and the like)
# may name: generator expressions are opened ($<LINK_ONLY:x> names x), the
# marks of a call made in another folder (::@...) and aliases resolved.
function(_app_linked_targets out)
  set(_names "")
  foreach(item ${ARGN})
    if(item MATCHES "^::@")
      continue()
    endif()
    string(REGEX REPLACE "\\$<[A-Za-z0-9_]*:?|[>,]" ";" _parts "${item}")
    foreach(p ${_parts})
      string(REGEX REPLACE "^:+" "" p "${p}")
      if(p STREQUAL "" OR NOT TARGET ${p})
        continue()
      endif()
      get_target_property(_real ${p} ALIASED_TARGET)
      if(_real)
        set(p ${_real})
      endif()
      list(APPEND _names ${p})
    endforeach()
  endforeach()
  set(${out} ${_names} PARENT_SCOPE)
endfunction()

# app_check_links()
# Once every CMake file has been read, each folder's library links only
# folders below it and each module no folder of src/, however the link came
# about: app_subsystem, a target_link_libraries anywhere, link_libraries, or
# through a target of the project's own (an interface or helper library)
# that links a folder. Fails the configuration on any that does not, naming
# each. Called at the end of the folder that includes this file.
function(app_check_links)
  get_property(_subs GLOBAL PROPERTY APP_SUBSYSTEM_TARGETS)
  get_property(_mods GLOBAL PROPERTY APP_MODULE_TARGETS)
  set(_problems "")
  foreach(t ${_subs} ${_mods})
    if(t IN_LIST _subs)
      list(FIND APP_SUBSYSTEMS ${t} _own)
      set(_who "src/${t}/")
      set(_why "which is not below it in the order of the layers")
    else()
      set(_own -1)
      get_target_property(_dir ${t} SOURCE_DIR)
      file(RELATIVE_PATH _dir ${CMAKE_SOURCE_DIR} ${_dir})
      string(REGEX REPLACE "^calvise_" "" _m ${t})
      set(_who "${_dir}/modules/${_m}/")
      set(_why "and a module links no folder of src/")
    endif()
    # Breadth first through the project's own targets; each one reached
    # remembers the way it was reached (_way_<target>).
    get_target_property(_l ${t} LINK_LIBRARIES)
    get_target_property(_i ${t} INTERFACE_LINK_LIBRARIES)
    _app_linked_targets(_queue ${_l} ${_i})
    foreach(q ${_queue})
      set(_way_${q} "")
    endforeach()
    set(_seen "")
    while(_queue)
      list(POP_FRONT _queue d)
      if(d IN_LIST _seen)
        continue()
      endif()
      list(APPEND _seen ${d})
      list(FIND APP_SUBSYSTEMS ${d} _at)
      if(_at GREATER_EQUAL 0)
        if(_at GREATER_EQUAL _own)
          set(_through "")
          if(NOT "${_way_${d}}" STREQUAL "")
            string(REPLACE ";" ", " _through " (through ${_way_${d}})")
          endif()
          string(APPEND _problems "\n  ${_who} links ${d}${_through}, ${_why}")
        endif()
        continue()   # a folder's own links are checked for that folder
      endif()
      get_target_property(_imported ${d} IMPORTED)
      if(_imported)
        continue()
      endif()
      get_target_property(_l ${d} LINK_LIBRARIES)
      get_target_property(_i ${d} INTERFACE_LINK_LIBRARIES)
      _app_linked_targets(_next ${_l} ${_i})
      foreach(n ${_next})
        if(NOT n IN_LIST _seen AND NOT DEFINED _way_${n})
          set(_way_${n} ${_way_${d}} ${d})
          list(APPEND _queue ${n})
        endif()
      endforeach()
    endwhile()
    foreach(s ${_seen})
      unset(_way_${s})
    endforeach()
  endforeach()
  if(_problems)
    message(FATAL_ERROR "Links that run against the order of the layers:${_problems}")
  endif()
endfunction()
cmake_language(DEFER CALL app_check_links)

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
  # A program that uses code of src/ gets its seams filled as the program's
  # start-up fills them.
  foreach(l ${A_LIBS})
    if(l IN_LIST APP_SUBSYSTEMS)
      target_link_libraries(${name} PRIVATE app_testsupport_seams)
      break()
    endif()
  endforeach()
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
    FAIL_REGULAR_EXPRESSION "QObject::connect: (No such (signal|slot)|Cannot connect|Parentheses expected|Incompatible sender/receiver)|QObject::connect\\([^)]*\\): invalid nullptr parameter|QMetaObject::invokeMethod: No such method"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;APP_SOURCE_DIR=${CMAKE_SOURCE_DIR};APP_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
