/*
 * Markers (highlights) of the article page.
 *
 * `markers` holds one object per marker, in the order they were made:
 * {color: "rrggbb", ranges: [...]}. A range is kept as a pair of character
 * offsets into the page's text, which do not change when highlight spans
 * are added or removed, so a marker survives any number of redraws. Both
 * count only the article's own container ("div.articleBody"): scripts add
 * nodes to the body around it (formula typesetting, dialogs, footnote
 * bubbles) at times of their own. The stored form uses rangy's serialised
 * positions over the page without highlights (see serializeMarkers).
 */
var markers = [];

var HIGHLIGHT_CLASS = "uiWebviewHighlight";

// The page may be asked for its markers as soon as it has loaded, before
// its ready handler has started the range library.
function markerEnsureRangy() {
    if (window.rangy && !rangy.initialized)
        rangy.init();
}

function createMarker() {
    return {color: "ff0000", ranges: []};
}

// The article's own container, which every position is counted from.
function markerRoot() {
    return document.querySelector("div.articleBody") || document.body || document.documentElement;
}

// Child indexes from the article container up to the document element,
// innermost first, as a stored position ends.
function markerRootPath() {
    var path = [];
    for (var n = markerRoot(); n && n !== document.documentElement; n = n.parentNode) {
        var index = 0;
        for (var c = n.previousSibling; c; c = c.previousSibling)
            ++index;
        path.push(index);
    }
    return path;
}

// DOM position of one stored position: child indexes innermost first up to
// the document element, joined by "/", then ":" and the offset. The parts
// past the article container lead to it from the document element; the
// container's own index among its siblings is not followed, since what
// stands before the article may differ from the page the marker was made
// on. Null when the position does not fit the page.
function markerStoredPosition(text) {
    var colon = text.lastIndexOf(":");
    if (colon < 0)
        return null;
    var offset = Number(text.substring(colon + 1));
    var parts = colon > 0 ? text.substring(0, colon).split("/") : [];
    var rootPath = markerRootPath();
    var depth = rootPath.length;
    if (!(offset >= 0) || Math.floor(offset) !== offset || parts.length < depth)
        return null;
    for (var k = 1; k < depth; ++k) {
        if (Number(parts[parts.length - depth + k]) !== rootPath[k])
            return null;
    }
    var node = markerRoot();
    for (var i = parts.length - depth - 1; i >= 0; --i) {
        var index = Number(parts[i]);
        if (!(index >= 0) || Math.floor(index) !== index || index >= node.childNodes.length)
            return null;
        node = node.childNodes[index];
    }
    var size = (node.nodeType === Node.TEXT_NODE || node.nodeType === Node.COMMENT_NODE)
        ? node.length : node.childNodes.length;
    if (offset > size)
        return null;
    return {node: node, offset: offset};
}

// Character offsets of one stored range ("start,end", perhaps followed by a
// checksum in braces, which is not used); null when it does not fit.
function markerStoredRange(text) {
    var parts = /^([^,]+),([^,\{]+)(\{[^}]*\})?$/.exec(String(text));
    if (!parts)
        return null;
    var a = markerStoredPosition(parts[1]);
    var b = markerStoredPosition(parts[2]);
    if (!a || !b)
        return null;
    var start = markerTextOffset(a.node, a.offset);
    var end = markerTextOffset(b.node, b.offset);
    if (end <= start)
        return null;
    return {start: start, end: end};
}

// Text nodes of the page in document order.
function markerTextNodes() {
    var nodes = [];
    var walker = document.createTreeWalker(markerRoot(), NodeFilter.SHOW_TEXT, null, false);
    var n;
    while ((n = walker.nextNode()))
        nodes.push(n);
    return nodes;
}

// Character offset of a DOM position, counted over all text nodes.
function markerTextOffset(node, offset) {
    var nodes = markerTextNodes();
    var total = 0;
    if (node.nodeType === Node.TEXT_NODE) {
        for (var i = 0; i < nodes.length; ++i) {
            if (nodes[i] === node)
                return total + offset;
            total += nodes[i].length;
        }
        return total;
    }
    var point = document.createRange();
    point.setStart(node, offset);
    point.collapse(true);
    for (var j = 0; j < nodes.length; ++j) {
        // Text nodes that start before the point lie wholly before it: an
        // element boundary never falls inside a text node.
        var r = document.createRange();
        r.selectNodeContents(nodes[j]);
        if (r.compareBoundaryPoints(Range.START_TO_START, point) >= 0)
            break;
        total += nodes[j].length;
    }
    return total;
}

// DOM position (text node and offset) of a character offset. A start
// position at a node boundary goes to the start of the next node, an end
// position to the end of the previous one.
function markerPositionAt(charOffset, isEnd) {
    var nodes = markerTextNodes();
    var total = 0;
    for (var i = 0; i < nodes.length; ++i) {
        var len = nodes[i].length;
        if (isEnd ? (charOffset <= total + len) : (charOffset < total + len))
            return {node: nodes[i], offset: charOffset - total};
        total += len;
    }
    if (nodes.length)
        return {node: nodes[nodes.length - 1], offset: nodes[nodes.length - 1].length};
    return null;
}

function markerHasHighlights() {
    return document.getElementsByClassName(HIGHLIGHT_CLASS).length > 0;
}

function removeHighlights() {
    var spans = document.getElementsByClassName(HIGHLIGHT_CLASS);
    var parents = [];
    while (spans.length) {
        var span = spans[0];
        var parent = span.parentNode;
        while (span.firstChild)
            parent.insertBefore(span.firstChild, span);
        parent.removeChild(span);
        if (parents.indexOf(parent) < 0)
            parents.push(parent);
    }
    for (var i = 0; i < parents.length; ++i)
        parents[i].normalize();
}

// Wraps a range that lies inside one text node into a highlight span.
function highlightRange(range, color) {
    var span = document.createElement("span");
    span.className = HIGHLIGHT_CLASS;
    span.setAttribute("style", "background-color: #" + color + "; color: #000 !important;");
    span.appendChild(range.extractContents());
    range.insertNode(span);
    return span;
}

// Highlights the characters [start, end) with one span per text node.
function markerHighlightOffsets(start, end, color) {
    if (end <= start)
        return;
    var nodes = markerTextNodes();
    var total = 0;
    var pieces = [];
    for (var i = 0; i < nodes.length; ++i) {
        var len = nodes[i].length;
        var a = Math.max(start, total);
        var b = Math.min(end, total + len);
        if (a < b)
            pieces.push({node: nodes[i], from: a - total, to: b - total});
        total += len;
        if (total >= end)
            break;
    }
    for (var k = 0; k < pieces.length; ++k) {
        var p = pieces[k];
        var r = document.createRange();
        r.setStart(p.node, p.from);
        r.setEnd(p.node, p.to);
        highlightRange(r, color);
    }
}

function markerDrawAll() {
    for (var i = 0; i < markers.length; ++i)
        for (var j = 0; j < markers[i].ranges.length; ++j)
            markerHighlightOffsets(markers[i].ranges[j].start, markers[i].ranges[j].end, markers[i].color);
}

function markerIntersects(range, start, end) {
    if (start === end)
        return range.start <= start && start <= range.end;
    return range.start < end && start < range.end;
}

function markerSelectionOffsets() {
    var sel = rangy.getSelection();
    var r = sel.getRangeAt(0); // throws when there is no selection range
    return {start: markerTextOffset(r.startContainer, r.startOffset),
            end: markerTextOffset(r.endContainer, r.endOffset)};
}

function markerIndexesTouching(start, end) {
    var found = [];
    for (var i = 0; i < markers.length; ++i) {
        for (var j = 0; j < markers[i].ranges.length; ++j) {
            if (markerIntersects(markers[i].ranges[j], start, end)) {
                found.push(i);
                break;
            }
        }
    }
    return found;
}

function removeMarkerAtIndex(index) {
    markers.splice(index, 1);
    removeHighlights();
    markerDrawAll();
}

function selectionIntersectsMarker() {
    markerEnsureRangy();
    var s = markerSelectionOffsets();
    return markerIndexesTouching(s.start, s.end).length > 0 ? "1" : "0";
}

function processSelection(color) {
    markerEnsureRangy();
    if (!color)
        color = "00ff00";
    var sel = rangy.getSelection();
    if (!sel.rangeCount)
        return;
    var s = markerSelectionOffsets();
    var touched = markerIndexesTouching(s.start, s.end);
    if (touched.length) {
        for (var t = touched.length - 1; t >= 0; --t)
            markers.splice(touched[t], 1);
        removeHighlights();
        markerDrawAll();
        sel.removeAllRanges();
        return;
    }
    // One piece per text node of the page without highlights.
    removeHighlights();
    var marker = createMarker();
    marker.color = color;
    var nodes = markerTextNodes();
    var total = 0;
    for (var i = 0; i < nodes.length; ++i) {
        var len = nodes[i].length;
        var a = Math.max(s.start, total);
        var b = Math.min(s.end, total + len);
        if (a < b)
            marker.ranges.push({start: a, end: b});
        total += len;
        if (total >= s.end)
            break;
    }
    if (marker.ranges.length)
        markers.push(marker);
    markerDrawAll();
    rangy.getSelection().removeAllRanges();
}

function serializeMarkers() {
    markerEnsureRangy();
    var hadHighlights = markerHasHighlights();
    if (hadHighlights)
        removeHighlights();
    var out = [];
    for (var i = 0; i < markers.length; ++i) {
        var text = "";
        var ranges = [];
        for (var j = 0; j < markers[i].ranges.length; ++j) {
            var a = markerPositionAt(markers[i].ranges[j].start, false);
            var b = markerPositionAt(markers[i].ranges[j].end, true);
            if (!a || !b)
                continue;
            var r = rangy.createRange();
            r.setStart(a.node, a.offset);
            r.setEnd(b.node, b.offset);
            ranges.push(rangy.serializeRange(r, true, document.documentElement));
            text += r.toString();
        }
        out.push({text: text, ranges: ranges, color: markers[i].color});
    }
    if (hadHighlights)
        markerDrawAll();
    var json = JSON.stringify(out);
    if (window.console)
        console.log(json);
    return json;
}

function deserializeMarkers(serializedMarkers) {
    markerEnsureRangy();
    markers = [];
    removeHighlights();
    // An article without markers has an empty or no stored list.
    var stored = [];
    if (typeof serializedMarkers === "string" && serializedMarkers.length) {
        try {
            stored = JSON.parse(serializedMarkers);
        } catch (e) {
            if (window.console)
                console.log("deserializeMarkers(): the stored markers do not parse");
        }
    }
    if (!(stored instanceof Array))
        stored = [];
    var rebuilt = [];
    for (var i = 0; i < stored.length; ++i) {
        if (!stored[i] || typeof stored[i] !== "object")
            continue;
        var marker = createMarker();
        if (stored[i].color)
            marker.color = stored[i].color;
        // A range that does not fit the page is left out; the other ranges
        // and markers still come back.
        var list = stored[i].ranges || [];
        for (var j = 0; j < list.length; ++j) {
            var r = markerStoredRange(list[j]);
            if (r)
                marker.ranges.push(r);
            else if (window.console)
                console.log("deserializeMarkers(): range " + list[j] + " does not fit the page");
        }
        if (marker.ranges.length)
            rebuilt.push(marker);
    }
    markers = rebuilt;
    markerDrawAll();
}
