# Checks that every web view of src/ is built the safe way. The web engine
# is used only by its module (src/platform/modules/webkit/), whose views and
# pages the program makes only through SafeWebView, SafeGraphicsWebView and
# LoggingWebPage (src/foundation/safewebview.*, loggingwebpage.*): their
# pages answer the program's navigation and alert policy and get a
# LocalFileAccessManager as their network access. Fails (FATAL_ERROR) on a
# use of the engine's classes or headers anywhere else in src/, on a call of
# the module's factories or a use of its interfaces outside those files, and
# on a page given another network access.
# APP_SOURCE_DIR is the project's top folder. Used at configure time and, as
# `cmake -P`, by the test `webviews`.
if(NOT DEFINED APP_SOURCE_DIR)
  message(FATAL_ERROR "CheckWebViews: APP_SOURCE_DIR is needed")
endif()

set(_module src/platform/modules/webkit/)
set(_facades src/foundation/safewebview.h src/foundation/safewebview.cpp
             src/foundation/loggingwebpage.h src/foundation/loggingwebpage.cpp)
# The engine: its classes and headers.
set(_engine
  "(^|[^A-Za-z0-9_])Q(Graphics)?Web(View|Page|Frame|Settings|Element|HistoryItem|History|Inspector|PluginFactory|SecurityOrigin|Database)([^A-Za-z0-9_]|$)"
  "#[ \t]*include[ \t]*<(QtWebKit|QtWebKitWidgets)[/>]")
# The module's factories and interfaces (src/platform/webbackend.h).
set(_backend
  "(^|[^A-Za-z0-9_])(WebPageBackend|WebViewBackend|WebPageHost)([^A-Za-z0-9_]|$)"
  "WebEngine::(pageFactory|viewFactory|graphicsViewFactory)")
# The factories' names, found in strings too (a call by name).
set(_symbols "calvise_(graphics_)?web_(page|view)")
set(_access "setNetworkAccessManager[ \t]*\\(")

set(_problems "")
file(GLOB_RECURSE _files RELATIVE ${APP_SOURCE_DIR}
     ${APP_SOURCE_DIR}/src/*.cpp ${APP_SOURCE_DIR}/src/*.h ${APP_SOURCE_DIR}/src/*.c)
foreach(f ${_files})
  string(FIND "${f}" "${_module}" _in_module)
  if(_in_module EQUAL 0)
    continue()
  endif()
  set(_forms ${_engine})
  set(_named "")
  list(FIND _facades ${f} _at)
  if(_at EQUAL -1 AND NOT f STREQUAL "src/platform/webbackend.h")
    list(APPEND _forms ${_backend} ${_access})
    set(_named ${_symbols})
  endif()
  file(STRINGS ${APP_SOURCE_DIR}/${f} _lines
       REGEX "Web|web_|setNetworkAccessManager")
  foreach(line ${_lines})
    # Comments and string literals name the classes without using them.
    string(REGEX REPLACE "//.*$" "" _raw "${line}")
    string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" _code "${_raw}")
    if(_code MATCHES "^[ \t]*#[ \t]*include")
      set(_code "${_raw}")
    endif()
    set(_found FALSE)
    foreach(form ${_named})
      if(_raw MATCHES "${form}")
        set(_found TRUE)
      endif()
    endforeach()
    foreach(form ${_forms})
      if(_found OR _code MATCHES "${form}")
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
