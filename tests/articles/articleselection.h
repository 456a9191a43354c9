#pragma once

// A script that selects characters [%1, %2) of the first text node of the
// article's body with at least 30 visible characters, and returns the
// selected text.
inline const char *const kSelectText =
    "(function () {"
    "  var body = document.getElementById('articleBody');"
    "  var walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT, null, false);"
    "  var t = walker.nextNode();"
    "  while (t && t.data.replace(/\\s/g, '').length < 30) t = walker.nextNode();"
    "  var r = document.createRange(); r.setStart(t, %1); r.setEnd(t, %2);"
    "  var s = window.getSelection(); s.removeAllRanges(); s.addRange(r);"
    "  return s.toString();"
    "})()";
