# Checks that every folder of src/ includes and links only folders below it.
# APP_LAYERS lists the folders of src/, lowest first; APP_SOURCE_DIR is the
# project's top folder. Fails (FATAL_ERROR) on an include, in either form
# ("…" or <…>), that names a folder above the including one or climbs out
# with "..", on a link declared in a CMake file of src/ (app_subsystem,
# app_module or target_link_libraries) that names a folder above the linking
# one, and on a folder of src/ not in the list. Used at configure time and,
# as `cmake -P`, by the test `layers`. The configuration also checks the
# links of the targets themselves as they end up (cmake/AppTargets.cmake).
cmake_policy(SET CMP0057 NEW)   # IN_LIST, also when run as a script
if(NOT DEFINED APP_SOURCE_DIR OR "${APP_LAYERS}" STREQUAL "")
  message(FATAL_ERROR "CheckLayers: APP_SOURCE_DIR and APP_LAYERS are needed")
endif()
string(REPLACE "," ";" _layers "${APP_LAYERS}")

set(_problems "")
file(GLOB _entries LIST_DIRECTORIES true RELATIVE ${APP_SOURCE_DIR}/src ${APP_SOURCE_DIR}/src/*)
foreach(e ${_entries})
  if(IS_DIRECTORY ${APP_SOURCE_DIR}/src/${e} AND NOT e IN_LIST _layers)
    string(APPEND _problems "\n  src/${e}/ is not in the order of the layers")
  endif()
endforeach()

# Includes: the first part of the path names the folder, in both forms, as
# both resolve against src/.
set(_include_re "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")
set(_below "")
foreach(layer ${_layers})
  file(GLOB_RECURSE _files RELATIVE ${APP_SOURCE_DIR}
       ${APP_SOURCE_DIR}/src/${layer}/*.cpp ${APP_SOURCE_DIR}/src/${layer}/*.h ${APP_SOURCE_DIR}/src/${layer}/*.c)
  foreach(f ${_files})
    file(STRINGS ${APP_SOURCE_DIR}/${f} _lines REGEX "${_include_re}")
    foreach(line ${_lines})
      string(REGEX MATCH "${_include_re}" _form "${line}")
      set(_inc "${CMAKE_MATCH_1}")
      if(_form MATCHES ">$")
        set(_shown "<${_inc}>")
      else()
        set(_shown "\"${_inc}\"")
      endif()
      if(_inc MATCHES "(^|/)\\.\\.(/|$)")
        string(APPEND _problems "\n  ${f}: ${_shown} climbs out of its folder")
        continue()
      endif()
      if(NOT _inc MATCHES "/")
        continue()   # a file beside the including one, or a library's header
      endif()
      string(REGEX REPLACE "/.*$" "" _top "${_inc}")
      if(_top IN_LIST _layers AND NOT _top STREQUAL layer AND NOT _top IN_LIST _below)
        string(APPEND _problems "\n  ${f}: ${_shown} (${layer} is below ${_top})")
      endif()
    endforeach()
  endforeach()
  list(APPEND _below ${layer})
endforeach()

# Links, as the CMake files of src/ declare them. A call links for the folder
# it names first when that is a folder of src/, otherwise for the folder its
# file is in (a helper target of that folder, a module). The names inside
# variables are left to the check of the targets at configure time.
function(_layers_nocase word out)
  string(TOUPPER "${word}" _up)
  string(LENGTH "${word}" _n)
  set(_re "")
  math(EXPR _last "${_n} - 1")
  foreach(i RANGE ${_last})
    string(SUBSTRING "${word}" ${i} 1 _c)
    string(SUBSTRING "${_up}" ${i} 1 _C)
    if(_c STREQUAL _C)
      string(APPEND _re "${_c}")
    else()
      string(APPEND _re "[${_c}${_C}]")
    endif()
  endforeach()
  set(${out} "${_re}" PARENT_SCOPE)
endfunction()
set(_link_calls "")
foreach(cmd app_subsystem app_module target_link_libraries)
  _layers_nocase(${cmd} _re)
  list(APPEND _link_calls "${_re}")
endforeach()
list(JOIN _link_calls "|" _link_calls)
set(_call_re "(^|[^A-Za-z0-9_])(${_link_calls})[ \t\r\n]*\\(([^)]*)\\)")
file(GLOB_RECURSE _cmake_files RELATIVE ${APP_SOURCE_DIR}
     ${APP_SOURCE_DIR}/src/CMakeLists.txt ${APP_SOURCE_DIR}/src/*.cmake)
foreach(f ${_cmake_files})
  set(_folder "")
  if(f MATCHES "^src/([^/]+)/")
    set(_folder "${CMAKE_MATCH_1}")
  endif()
  file(READ ${APP_SOURCE_DIR}/${f} _text)
  # Comments go; so do references to variables, and list separators and
  # brackets become spaces so that every name is a word of the call.
  string(REGEX REPLACE "#[^\n]*" "" _text "${_text}")
  string(REGEX REPLACE "\\$(ENV)?{[^}]*}" " " _text "${_text}")
  string(REGEX REPLACE "[][;]" " " _text "${_text}")
  string(REGEX MATCHALL "${_call_re}" _calls "${_text}")
  foreach(call ${_calls})
    string(REGEX MATCH "${_call_re}" _m "${call}")
    string(TOLOWER "${CMAKE_MATCH_2}" _cmd)
    string(REGEX MATCHALL "[A-Za-z0-9_.+-]+" _words "${CMAKE_MATCH_3}")
    if(NOT _words)
      continue()
    endif()
    list(GET _words 0 _first)
    list(REMOVE_AT _words 0)
    set(_owner "${_folder}")
    if(NOT _cmd STREQUAL "app_module" AND _first IN_LIST _layers)
      set(_owner "${_first}")
    endif()
    list(FIND _layers "${_owner}" _own)
    if(_own LESS 0)
      continue()
    endif()
    foreach(w ${_words})
      list(FIND _layers "${w}" _at)
      if(_at GREATER _own)
        string(APPEND _problems "\n  ${f}: ${_cmd}(${_first} ...) links ${w} (${_owner} is below ${w})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_problems)
  string(REPLACE ";" " < " _order "${_layers}")
  message(FATAL_ERROR "Includes and links that run against the order of the layers (${_order}):${_problems}")
endif()
