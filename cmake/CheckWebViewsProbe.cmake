# Shows that the check of the web views (CheckWebViews.cmake) refuses what it
# is there to refuse, on a scratch copy of src/: the copy passes as it is;
# each line below, written into a file of a folder above platform, fails it
# (and is named); the lines that only name the engine (comments, strings)
# and the engine's own use inside its module pass.
# Run as `cmake -P` with APP_SOURCE_DIR and APP_SCRATCH (a folder it may
# empty). Fails (FATAL_ERROR) when a check does not hold.
if(NOT DEFINED APP_SOURCE_DIR OR NOT DEFINED APP_SCRATCH)
  message(FATAL_ERROR "CheckWebViewsProbe: APP_SOURCE_DIR and APP_SCRATCH are needed")
endif()
file(REMOVE_RECURSE ${APP_SCRATCH})
file(MAKE_DIRECTORY ${APP_SCRATCH})
file(COPY ${APP_SOURCE_DIR}/src DESTINATION ${APP_SCRATCH})

function(check expect_ok what)
  execute_process(COMMAND ${CMAKE_COMMAND} -DAPP_SOURCE_DIR=${APP_SCRATCH}
                          -P ${APP_SOURCE_DIR}/cmake/CheckWebViews.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: the check failed:\n${out}${err}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "${what}: the check let it pass")
  endif()
  set(check_output "${out}${err}" PARENT_SCOPE)
endfunction()

check(TRUE "an unchanged copy")

# Writes `line` as the file `path` of the copy, checks, and removes it again.
function(probe path line expect_ok)
  file(WRITE ${APP_SCRATCH}/${path} "${line}\n")
  check(${expect_ok} "${path}: ${line}")
  if(NOT expect_ok AND NOT check_output MATCHES "${path}:")
    message(FATAL_ERROR "the check did not name ${path}:\n${check_output}")
  endif()
  file(REMOVE ${APP_SCRATCH}/${path})
endfunction()

set(_probe src/articles/probe.cpp)
foreach(bad
    "#include <QWebView>"
    "#include <QtWebKitWidgets/QWebPage>"
    "auto *view = new QWebView(this);"
    "class Page : public QWebPage {};"
    "QGraphicsWebView item;"
    "QWebSettings::clearMemoryCaches();"
    "page->mainFrame()->findFirstElement(QWebElement());"
    "auto make = Modules::function<WebPageFactory>(WebEngine::moduleName, WebEngine::pageFactory);"
    "void *f = Modules::resolve(\"webkit\", \"calvise_web_view\");"
    "class Host : public WebPageHost {};"
    "page->setNetworkAccessManager(new QNetworkAccessManager);")
  probe(${_probe} "${bad}" FALSE)
endforeach()
# A facade may not be bypassed from the shell either.
probe(src/shell/probe.cpp "WebViewBackend *view = nullptr;" FALSE)

foreach(good
    "// A QWebView of its own would skip the policy."
    "bool web = object->inherits(\"QWebView\");"
    "auto *view = new SafeWebView(this);"
    "LoggingWebPage *page = view->page();")
  probe(${_probe} "${good}" TRUE)
endforeach()
# The engine's own module uses the engine.
probe(src/platform/modules/webkit/probe.cpp "class Page : public QWebPage {};" TRUE)
