/*
 * HTML of the article for reading aloud.
 */
var READING_PLACEHOLDER = "##@@##";

// The first highlight loses its colours in the read-aloud copy.
function neutraliseFirstHighlight(html) {
    return html.replace('class="uiWebviewHighlight" style=', 'class="uiWebviewHighlight" crap=');
}

function getAllHtml() {
    var body = document.getElementById("articleBody");
    if (!body)
        return "";
    return neutraliseFirstHighlight(body.innerHTML);
}

function getSelectedHtml() {
    if (window.rangy && !rangy.initialized)
        rangy.init();
    if (!window.rangy)
        return "";
    var sel = rangy.getSelection();
    if (!sel.rangeCount)
        return "";
    return neutraliseFirstHighlight(sel.toHtml());
}

function getAllHtmlWithPlaceholder() {
    if (window.rangy && !rangy.initialized)
        rangy.init();
    var body = document.getElementById("articleBody");
    if (!body || !window.rangy || !rangy.getSelection().rangeCount)
        return JSON.stringify({});
    var saved = rangy.saveSelection();
    if (!saved || !saved.rangeInfos || !saved.rangeInfos.length)
        return JSON.stringify({});
    var info = saved.rangeInfos[0];
    var html = body.innerHTML;
    var startEl = document.getElementById(info.collapsed ? info.markerId : info.startMarkerId);
    var endEl = info.collapsed ? null : document.getElementById(info.endMarkerId);
    if (startEl)
        html = html.replace(startEl.outerHTML, READING_PLACEHOLDER);
    if (endEl)
        html = html.replace(endEl.outerHTML, "");
    html = neutraliseFirstHighlight(html);
    // Take the boundary elements out again and merge the text they split.
    var parents = [];
    if (startEl && startEl.parentNode)
        parents.push(startEl.parentNode);
    if (endEl && endEl.parentNode && parents.indexOf(endEl.parentNode) < 0)
        parents.push(endEl.parentNode);
    rangy.restoreSelection(saved, true);
    for (var i = 0; i < parents.length; ++i)
        parents[i].normalize();
    return JSON.stringify({html: html, marker: READING_PLACEHOLDER});
}
