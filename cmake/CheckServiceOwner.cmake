# Checks that the program's process-wide services have one owner,
# ServiceOwner (src/shell/serviceowner.*): every class of src/ that defines
# a static destroy() is in the owner's list (as &Class::destroy), and no file
# of src/ but the owner calls a destroy(). Fails (FATAL_ERROR) naming each
# service the owner misses and each call made elsewhere.
# APP_SOURCE_DIR is the project's top folder. Used at configure time and, as
# `cmake -P`, by the test `service_owner`.
if(NOT DEFINED APP_SOURCE_DIR)
  message(FATAL_ERROR "CheckServiceOwner: APP_SOURCE_DIR is needed")
endif()

set(_owner src/shell/serviceowner.cpp)
file(READ ${APP_SOURCE_DIR}/${_owner} _owned)

set(_problems "")
file(GLOB_RECURSE _files RELATIVE ${APP_SOURCE_DIR}
     ${APP_SOURCE_DIR}/src/*.cpp ${APP_SOURCE_DIR}/src/*.h ${APP_SOURCE_DIR}/src/*.c)
foreach(f ${_files})
  if(f STREQUAL _owner)
    continue()
  endif()
  file(STRINGS ${APP_SOURCE_DIR}/${f} _lines REGEX "destroy")
  foreach(line ${_lines})
    # Comments and string literals name the function without calling it.
    string(REGEX REPLACE "//.*$" "" _code "${line}")
    string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" _code "${_code}")
    if(NOT _code MATCHES "(^|[^A-Za-z0-9_])destroy[ \t]*\\(")
      continue()
    endif()
    string(STRIP "${line}" _shown)
    # A declaration (static void destroy();) or a definition
    # (void Class::destroy()) is no call.
    if(_code MATCHES "^[ \t]*static[ \t]+void[ \t]+destroy[ \t]*\\([ \t]*\\)[ \t]*;")
      continue()
    endif()
    if(_code MATCHES "^[ \t]*void[ \t]+([A-Za-z0-9_]+)::destroy[ \t]*\\([ \t]*\\)[ \t]*$")
      set(_class ${CMAKE_MATCH_1})
      string(FIND "${_owned}" "&${_class}::destroy" _at)
      if(_at EQUAL -1)
        string(APPEND _problems "\n  ${f}: ${_class} is not ended by the owner")
      endif()
      continue()
    endif()
    string(APPEND _problems "\n  ${f}: ${_shown}")
  endforeach()
endforeach()

if(_problems)
  message(FATAL_ERROR
          "A service ends only through its owner, ServiceOwner (src/shell/serviceowner.h):${_problems}")
endif()
