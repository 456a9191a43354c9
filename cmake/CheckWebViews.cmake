# Checks that every web view of src/ is built the safe way: through
# SafeWebView or SafeGraphicsWebView (src/foundation/safewebview.*), whose
# pages are LoggingWebPage with a LocalFileAccessManager. Fails (FATAL_ERROR)
# on a web view or page made or derived directly from the Qt classes, and on
# a page given another network access, anywhere else in src/.
# APP_SOURCE_DIR is the project's top folder. Used at configure time and, as
# `cmake -P`, by the test `webviews`.
if(NOT DEFINED APP_SOURCE_DIR)
  message(FATAL_ERROR "CheckWebViews: APP_SOURCE_DIR is needed")
endif()

set(_allowed src/foundation/safewebview.h src/foundation/safewebview.cpp
             src/foundation/loggingwebpage.h src/foundation/loggingwebpage.cpp)
set(_forms
  "new[ \t]+Q(Graphics)?WebView[ \t]*[(;]"
  "new[ \t]+QWebPage[ \t]*[(;]"
  "(public|protected|private)[ \t]+Q(Graphics)?Web(View|Page)([ \t]|$|[,{])"
  "(^|[^A-Za-z0-9_:*&<])Q(Graphics)?Web(View|Page)[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*[;({]"
  "setNetworkAccessManager[ \t]*\\(")

set(_problems "")
file(GLOB_RECURSE _files RELATIVE ${APP_SOURCE_DIR}
     ${APP_SOURCE_DIR}/src/*.cpp ${APP_SOURCE_DIR}/src/*.h ${APP_SOURCE_DIR}/src/*.c)
foreach(f ${_files})
  list(FIND _allowed ${f} _at)
  if(NOT _at EQUAL -1)
    continue()
  endif()
  file(STRINGS ${APP_SOURCE_DIR}/${f} _lines REGEX "Q(Graphics)?Web(View|Page)|setNetworkAccessManager")
  foreach(line ${_lines})
    string(REGEX REPLACE "//.*$" "" _code "${line}")
    foreach(form ${_forms})
      if(_code MATCHES "${form}")
        string(STRIP "${line}" _shown)
        string(APPEND _problems "\n  ${f}: ${_shown}")
        break()
      endif()
    endforeach()
  endforeach()
endforeach()

if(_problems)
  message(FATAL_ERROR "Web views built outside SafeWebView (src/foundation/safewebview.h):${_problems}")
endif()
