# Checks that the statements on a book's user-contents file are the store's
# (src/issuedata/issuecontentsstore*.cpp): no other file of src/ has a
# string literal with SQL naming one of that file's tables ("FROM note",
# "INSERT INTO bookmark", "UPDATE path", ...). A table name pasted into a
# statement from a variable is not seen here. Fails (FATAL_ERROR) naming
# each line found. APP_SOURCE_DIR is the project's top folder. Used at
# configure time and, as `cmake -P`, by the test `contents_sql`.
if(NOT DEFINED APP_SOURCE_DIR)
  message(FATAL_ERROR "CheckContentsSql: APP_SOURCE_DIR is needed")
endif()

# The tables of the user-contents file (IssueContentsStore::tableNames()).
set(_tables "bookmark|marker|note|path|screencapture|overlaytext")
set(_sql "(FROM|INTO|UPDATE|TABLE|JOIN)[ \t]+([A-Za-z_]+\\.)?(${_tables})([^A-Za-z0-9_]|$)")

set(_problems "")
file(GLOB_RECURSE _files RELATIVE ${APP_SOURCE_DIR}
     ${APP_SOURCE_DIR}/src/*.cpp ${APP_SOURCE_DIR}/src/*.h ${APP_SOURCE_DIR}/src/*.c)
foreach(f ${_files})
  if(f MATCHES "^src/issuedata/issuecontentsstore[A-Za-z0-9_]*\\.cpp$")
    continue()
  endif()
  file(STRINGS ${APP_SOURCE_DIR}/${f} _lines REGEX "${_sql}")
  foreach(line ${_lines})
    # Only what stands in a string literal, comments left out.
    string(REGEX REPLACE "//.*$" "" _code "${line}")
    string(REGEX MATCHALL "\"([^\"\\\\]|\\\\.)*\"" _literals "${_code}")
    foreach(literal ${_literals})
      if(literal MATCHES "${_sql}")
        string(STRIP "${line}" _shown)
        string(APPEND _problems "\n  ${f}: ${_shown}")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()

if(_problems)
  message(FATAL_ERROR "The statements on a book's user-contents file belong to its store, IssueContentsFile or "
                      "IssueContentsStore (src/issuedata/issuecontentsstore*.cpp):${_problems}")
endif()
