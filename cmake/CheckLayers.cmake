# Checks that every folder of src/ includes only folders below it.
# APP_LAYERS lists the folders of src/, lowest first; APP_SOURCE_DIR is the
# project's top folder. Fails (FATAL_ERROR) on an include that runs upward,
# on one that climbs out with "..", and on a folder of src/ not in the list.
# Used at configure time and, as `cmake -P`, by the test `layers`.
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

set(_below "")
foreach(layer ${_layers})
  file(GLOB_RECURSE _files RELATIVE ${APP_SOURCE_DIR}
       ${APP_SOURCE_DIR}/src/${layer}/*.cpp ${APP_SOURCE_DIR}/src/${layer}/*.h ${APP_SOURCE_DIR}/src/${layer}/*.c)
  foreach(f ${_files})
    file(STRINGS ${APP_SOURCE_DIR}/${f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${_lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" _inc "${line}")
      if(_inc MATCHES "(^|/)\\.\\.(/|$)")
        string(APPEND _problems "\n  ${f}: \"${_inc}\" climbs out of its folder")
        continue()
      endif()
      if(NOT _inc MATCHES "/")
        continue()   # a file beside the including one
      endif()
      string(REGEX REPLACE "/.*$" "" _top "${_inc}")
      if(_top IN_LIST _layers AND NOT _top STREQUAL layer AND NOT _top IN_LIST _below)
        string(APPEND _problems "\n  ${f}: \"${_inc}\" (${layer} is below ${_top})")
      endif()
    endforeach()
  endforeach()
  list(APPEND _below ${layer})
endforeach()

if(_problems)
  string(REPLACE ";" " < " _order "${_layers}")
  message(FATAL_ERROR "Includes that run against the order of the layers (${_order}):${_problems}")
endif()
