/*
 * Page script of the notebook editor. The editor screen calls the functions
 * below and receives the page's reports as alert texts:
 *   "selectionJSON://" + format of the selection
 *   "imgSelected://" + {id, contentID, src, isBig}
 *   "imgDeselected://" + {id}
 */
var editor = new Quill("#editor");
var formatsDoNotSalve = ["subscript", "superscript", "bullet", "list", "align"];

editor.addStyles({
    // Text without a size of its own is drawn at the size the tool bar
    // reports for it (defaultFontSize below), not at the library's 13px.
    ".ql-container": {
        "font-size": "18pt"
    },
    ".editor-container img": {
        "max-width": "5em",
        "max-height": "1.2em",
        "margin-left": "1em",
        "margin-bottom": "-0.2em",
        "margin-right": "1em",
        "border": "2px solid transparent",
        "cursor": "pointer"
    },
    ".imgSelected": {
        "border": "2px solid blue !important"
    },
    ".imgBig": {
        "display": "block",
        "max-width": "100% !important",
        "max-height": "100% !important",
        "margin-left": "auto !important",
        "margin-right": "auto !important",
        "margin-bottom": "1em !important",
        "margin-top": "1em"
    }
});
editor.addStyles(
    "@font-face { font-family: 'EasyReading'; src: url('qrc:/richtext/EasyReading.ttf'); font-weight: normal; font-style: normal; }\n" +
    "@font-face { font-family: 'EasyReading'; src: url('qrc:/richtext/EasyReadingBold.ttf'); font-weight: bold; font-style: normal; }\n" +
    "@font-face { font-family: 'EasyReading'; src: url('qrc:/richtext/EasyReadingItalic.ttf'); font-weight: normal; font-style: italic; }\n" +
    "@font-face { font-family: 'EasyReading'; src: url('qrc:/richtext/EasyReadingItalic.ttf'); font-weight: normal; font-style: oblique; }\n");

var defaultFontSize = "18pt";
var currentAttributes;
var tmpCurrentAttributes;

// The editor renders into the first inner frame when the library uses one,
// otherwise into this document.
var innerFrame = document.getElementsByTagName("iframe")[0];
var innerDoc = innerFrame ? (innerFrame.contentDocument || innerFrame.contentWindow.document) : document;
var editorRoot = innerDoc.getElementById("quill-1") || editor.root;
if (editorRoot)
    editorRoot.setAttribute("autocorrect", "off");

function report(prefix, payload) {
    var text = prefix + payload;
    if (window.console)
        console.log(text);
    alert(text);
}

function getCurrentFormatJSON(hasChanges, attributes) {
    var isBold = false, isItalic = false, isUnderlined = false;
    var isSubscripted = false, isSuperscripted = false, list = false, bullet = false;
    var size = defaultFontSize, font = "sans-serif", color = "rgb(0,0,0)", alignment = "left";
    var range = editor.getSelection();
    if (attributes) {
        isBold = !!attributes.bold;
        isItalic = !!attributes.italic;
        isUnderlined = !!attributes.underline;
        if (attributes.size)
            size = attributes.size;
        if (attributes.font)
            font = attributes.font;
        if (attributes.color)
            color = attributes.color;
    } else {
        var from = range.isCollapsed() ? Math.max(0, range.start - 1) : range.start;
        var ops = editor.getContents(from, range.end).ops;
        if (ops.length > 0) {
            isBold = isItalic = isUnderlined = isSubscripted = isSuperscripted = true;
            for (var i = 0; i < ops.length; ++i) {
                var a = ops[i].attributes || {};
                isBold = isBold && !!a.bold;
                isItalic = isItalic && !!a.italic;
                isUnderlined = isUnderlined && !!a.underline;
                isSubscripted = isSubscripted && !!a.subscript;
                isSuperscripted = isSuperscripted && !!a.superscript;
            }
            var lastAttrs = ops[ops.length - 1].attributes || {};
            if (lastAttrs.size)
                size = lastAttrs.size;
            if (lastAttrs.font)
                font = lastAttrs.font;
            if (lastAttrs.color)
                color = lastAttrs.color;
        }
    }
    var lines = editor.getLineFormats(range);
    if (lines.length > 0) {
        alignment = lines[0].align || "left";
        list = !!lines[0].list;
        bullet = !!lines[0].bullet;
    }
    font = String(font).replace(/'/g, "");
    size = String(size).replace("pt", "");
    var rgb = String(color).replace(/[rgb()]/gi, "").split(",");
    return JSON.stringify({
        isBold: isBold,
        isItalic: isItalic,
        isUnderlined: isUnderlined,
        isSubscripted: isSubscripted,
        isSuperscripted: isSuperscripted,
        list: list,
        bullet: bullet,
        fontSize: size,
        font: font,
        alignment: alignment,
        hasChanges: hasChanges,
        color: {red: parseInt(rgb[0], 10) || 0, green: parseInt(rgb[1], 10) || 0, blue: parseInt(rgb[2], 10) || 0}
    });
}

function reportSelectionFormat(hasChanges, attributes) {
    var json;
    try {
        json = getCurrentFormatJSON(hasChanges, attributes);
    } catch (e) {
        return; // no selection: nothing to report
    }
    report("selectionJSON://", json);
}

function selectedImages() {
    var found = [];
    var imgs = innerDoc.getElementsByTagName("img");
    for (var i = 0; i < imgs.length; ++i)
        if (imgs[i].classList.contains("imgSelected"))
            found.push(imgs[i]);
    return found;
}

function deselectImage(img) {
    img.classList.remove("imgSelected");
    report("imgDeselected://", JSON.stringify({id: img.id}));
}

function deselectAllImages(except) {
    var sel = selectedImages();
    for (var i = 0; i < sel.length; ++i)
        if (sel[i] !== except)
            deselectImage(sel[i]);
}

function onImageClick(e) {
    e.preventDefault();
    e.stopPropagation();
    var img = e.currentTarget;
    deselectAllImages(img);
    if (img.classList.contains("imgSelected")) {
        deselectImage(img);
        return;
    }
    img.classList.add("imgSelected");
    report("imgSelected://", JSON.stringify({
        id: img.id,
        contentID: img.getAttribute("contentID") || "",
        src: img.getAttribute("src") || "",
        isBig: img.classList.contains("imgBig")
    }));
}

function attachImageHandler(img) {
    img.removeEventListener("click", onImageClick, false);
    img.addEventListener("click", onImageClick, false);
}

function applySavedAttributes(attrs) {
    for (var name in attrs) {
        if (attrs.hasOwnProperty(name) && attrs[name] && formatsDoNotSalve.indexOf(name) < 0)
            editor.prepareFormat(name, attrs[name]);
    }
    reportSelectionFormat(true, attrs);
}

editor.on("selection-change", function (range) {
    if (!range)
        return;
    reportSelectionFormat(false);
    deselectAllImages(null);
});

editor.on("text-change", function () {
    if (currentAttributes) {
        tmpCurrentAttributes = currentAttributes;
        currentAttributes = undefined;
        applySavedAttributes(tmpCurrentAttributes);
    } else if (tmpCurrentAttributes) {
        if (tmpCurrentAttributes.hasOwnProperty("bullet") || tmpCurrentAttributes.hasOwnProperty("list")) {
            applySavedAttributes(tmpCurrentAttributes);
            delete tmpCurrentAttributes.bullet;
            delete tmpCurrentAttributes.list;
        } else {
            reportSelectionFormat(true, tmpCurrentAttributes);
        }
    } else {
        reportSelectionFormat(true);
    }
});

innerDoc.addEventListener("keydown", function (e) {
    if (e.keyCode === 13) {
        if (!currentAttributes && !tmpCurrentAttributes) {
            var range = editor.getSelection();
            if (!range)
                return;
            var ops = editor.getContents(Math.max(0, range.start - 1), range.end).ops;
            var saved = {};
            if (ops.length > 0 && ops[0].attributes) {
                for (var k in ops[0].attributes)
                    if (ops[0].attributes.hasOwnProperty(k))
                        saved[k] = ops[0].attributes[k];
            }
            var lines = editor.getLineFormats(range);
            if (lines.length > 0) {
                for (var l in lines[0])
                    if (lines[0].hasOwnProperty(l))
                        saved[l] = lines[0][l];
            }
            currentAttributes = saved;
        }
    } else {
        tmpCurrentAttributes = undefined;
    }
}, true);

innerDoc.documentElement.addEventListener("touchend", function () {
    deselectAllImages(null);
}, false);

function getHTML() {
    return editor.getHTML();
}

function getContentHTML() {
    return editor.getHTML();
}

// The editor knows no heading lines and would show them as plain text: a
// heading becomes a line of bold text in a size of the tool bar's list.
var headingSizes = { H1: "30pt", H2: "24pt", H3: "21pt", H4: "18pt", H5: "18pt", H6: "18pt" };
function withHeadingsAsText(html) {
    if (!html || !/<h[1-6][\s>]/i.test(html))
        return html;
    var holder = document.createElement("div");
    holder.innerHTML = html;
    var headings = holder.querySelectorAll("h1, h2, h3, h4, h5, h6");
    for (var i = 0; i < headings.length; ++i) {
        var heading = headings[i];
        var line = document.createElement("div");
        var bold = document.createElement("b");
        var sized = document.createElement("span");
        sized.style.fontSize = headingSizes[heading.tagName];
        while (heading.firstChild)
            sized.appendChild(heading.firstChild);
        bold.appendChild(sized);
        line.appendChild(bold);
        heading.parentNode.replaceChild(line, heading);
    }
    return holder.innerHTML;
}

function setHTML(html) {
    editor.setHTML(withHeadingsAsText(html) || "<div><br></div>");
}

function setImagesOnTouch() {
    var imgs = innerDoc.getElementsByTagName("img");
    for (var i = 0; i < imgs.length; ++i)
        attachImageHandler(imgs[i]);
}

function uniqueSorted(values) {
    values.sort();
    var out = [];
    for (var i = 0; i < values.length; ++i)
        if (i === 0 || values[i] !== values[i - 1])
            out.push(values[i]);
    return out;
}

function getImgsSrcList() {
    var imgs = innerDoc.getElementsByTagName("img");
    var values = [];
    for (var i = 0; i < imgs.length; ++i)
        values.push(imgs[i].getAttribute("src") || "");
    return JSON.stringify({img_list: uniqueSorted(values)});
}

// Pictures without a content id (not placed by addImage) count as "".
function getImgsContentIDList() {
    var imgs = innerDoc.getElementsByTagName("img");
    var values = [];
    for (var i = 0; i < imgs.length; ++i)
        values.push(imgs[i].getAttribute("contentID") || "");
    return JSON.stringify({contentID_list: uniqueSorted(values)});
}

function addImage(src, selection, contentID, isBig, imgId) {
    editor.insertEmbed(selection, "image", src);
    if (isBig === undefined)
        isBig = true;
    if (imgId === undefined)
        imgId = "IMG_" + new Date().getTime();
    var imgs = innerDoc.getElementsByTagName("img");
    for (var i = 0; i < imgs.length; ++i) {
        var img = imgs[i];
        if (img.getAttribute("id"))
            continue;
        img.setAttribute("id", imgId);
        img.setAttribute("contenteditable", "true");
        img.setAttribute("contentID", contentID === undefined ? "" : contentID);
        if (isBig)
            img.classList.add("imgBig");
        attachImageHandler(img);
    }
}

function setFormatForCurrentSelection(name, value) {
    var range = editor.getSelection();
    if (range && !range.isCollapsed())
        editor.formatText(range.start, range.end, name, value);
    else
        editor.prepareFormat(name, value);
    if (currentAttributes)
        currentAttributes[name] = value;
    if (tmpCurrentAttributes)
        tmpCurrentAttributes[name] = value;
}

function setLineFormatForCurrentSelection(name, value) {
    var range = editor.getSelection();
    if (range)
        editor.formatLine(range.start, range.end, name, value);
}

function formatCurrentSelection(name) {
    var range = editor.getSelection();
    if (!range)
        return false;
    var from = range.isCollapsed() ? Math.max(0, range.start - 1) : range.start;
    var ops = editor.getContents(from, range.end).ops;
    var all = ops.length > 0;
    for (var i = 0; i < ops.length; ++i)
        all = all && !!(ops[i].attributes && ops[i].attributes[name]);
    var state = !all;
    if (range.isCollapsed())
        editor.prepareFormat(name, state);
    else
        editor.formatText(range.start, range.end, name, state);
    return state;
}

function formatLineForCurrentSelection(name) {
    var range = editor.getSelection();
    if (!range)
        return false;
    var lines = editor.getLineFormats(range);
    var state = !(lines.length > 0 && lines[0][name]);
    editor.formatLine(range.start, range.end, name, state);
    return state;
}

function prepareFormatForCurrentSelection(name) {
    var range = editor.getSelection();
    if (!range)
        return false;
    var ops = editor.getContents(Math.max(0, range.start - 1), range.start).ops;
    var state = !(ops.length > 0 && ops[0].attributes && ops[0].attributes[name]);
    editor.prepareFormat(name, state);
    return state;
}

function getImageCompleteSrc(id) {
    return innerDoc.getElementById(id).src;
}

function cut(id) {
    var img = innerDoc.getElementById(id);
    var src = img.getAttribute("src");
    deselectImage(img);
    img.parentNode.removeChild(img);
    return src;
}

function copy(id) {
    var img = innerDoc.getElementById(id);
    var src = img.getAttribute("src");
    deselectImage(img);
    return src;
}

function paste(src, contentID, isBig, id) {
    var range = editor.getSelection();
    addImage(src, range ? range.start : 0, contentID, isBig, id);
}

function changeImageSize(id) {
    var img = innerDoc.getElementById(id);
    img.classList.toggle("imgBig");
    deselectImage(img);
}

function deleteImageWithID(id) {
    var img = innerDoc.getElementById(id);
    deselectImage(img);
    img.parentNode.removeChild(img);
}
