# Checks that every tracked C/C++ file of src/, tests/, tools/ and bench/
# (.cpp .h .c) is as clang-format makes it with the repository's
# .clang-format. The files named in EXCUSED (one a line, from the top
# folder; "#" starts a comment) drifted before the check came and are let
# be; the list only shrinks: an excused file that no longer drifts, or is
# gone, fails the check too, until it is taken off the list. Run as
# `cmake -P` with APP_SOURCE_DIR, CLANG_FORMAT (the program: Debian 12's,
# version 14, as another version formats otherwise) and EXCUSED, by the
# test `format`. Says "SKIPPED:" outside a git checkout, where no file is
# tracked.
cmake_policy(SET CMP0057 NEW)   # IN_LIST, also when run as a script
if(NOT DEFINED APP_SOURCE_DIR OR NOT DEFINED CLANG_FORMAT OR NOT DEFINED EXCUSED)
  message(FATAL_ERROR "CheckFormat: APP_SOURCE_DIR, CLANG_FORMAT and EXCUSED are needed")
endif()
if(NOT CLANG_FORMAT OR NOT EXISTS "${CLANG_FORMAT}")
  message(FATAL_ERROR "clang-format is not installed (./run deps installs it)")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE _version RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0 OR NOT _version MATCHES "clang-format version 14\\.")
  message(FATAL_ERROR "${CLANG_FORMAT} is not clang-format 14 (Debian 12's), which the code is formatted with: ${_version}")
endif()

find_program(_git git)
execute_process(COMMAND ${_git} ls-files -- src tests tools bench
                WORKING_DIRECTORY ${APP_SOURCE_DIR}
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _tracked ERROR_VARIABLE _err)
if(NOT _git OR NOT _rc EQUAL 0)
  string(STRIP "${_err}" _err)
  message(STATUS "SKIPPED: ${APP_SOURCE_DIR} is not a git checkout (${_err})")
  return()
endif()
string(REGEX MATCHALL "[^\n]+" _tracked "${_tracked}")
set(_files "")
foreach(f ${_tracked})
  if(f MATCHES "\\.(cpp|h|c)$" AND EXISTS ${APP_SOURCE_DIR}/${f})
    list(APPEND _files ${f})
  endif()
endforeach()

# One run over every file: each place it would change comes as a warning
# "<file>:<line>:<column>: warning: code should be clang-formatted".
execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run ${_files}
                WORKING_DIRECTORY ${APP_SOURCE_DIR}
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "clang-format failed (${_rc}):\n${_out}${_err}")
endif()
string(REGEX MATCHALL "(^|\n)[^\n]+:[0-9]+:[0-9]+: warning: code should be clang-formatted" _hits "${_err}")
set(_drifting "")
foreach(h ${_hits})
  string(REGEX REPLACE "^\n?(.+):[0-9]+:[0-9]+: warning: .*$" "\\1" f "${h}")
  list(APPEND _drifting "${f}")
endforeach()
list(REMOVE_DUPLICATES _drifting)

set(_excused "")
if(EXISTS ${EXCUSED})
  file(STRINGS ${EXCUSED} _lines)
  foreach(line ${_lines})
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(NOT line STREQUAL "")
      list(APPEND _excused "${line}")
    endif()
  endforeach()
endif()

set(_problems "")
foreach(f ${_drifting})
  if(NOT f IN_LIST _excused)
    string(APPEND _problems "\n  ${f}: differs from what clang-format makes of it (clang-format -i ${f})")
  endif()
endforeach()
file(RELATIVE_PATH _list ${APP_SOURCE_DIR} ${EXCUSED})
foreach(f ${_excused})
  if(NOT f IN_LIST _files)
    string(APPEND _problems "\n  ${f}: excused in ${_list} but not a tracked source file (take it off the list)")
  elseif(NOT f IN_LIST _drifting)
    string(APPEND _problems "\n  ${f}: excused in ${_list} but formatted now (take it off the list)")
  endif()
endforeach()
if(_problems)
  message(FATAL_ERROR "Files whose format is not as it should be:${_problems}")
endif()
list(LENGTH _files _n)
list(LENGTH _excused _e)
math(EXPR _ok "${_n} - ${_e}")
message(STATUS "${_n} files checked: ${_ok} as clang-format makes them, ${_e} excused in ${_list}")
