
/*
 * Additions to the editor library for the notebook page: the inline formats
 * "subscript" and "superscript" (each clears the other) and
 * getLineFormats(range). Appended to the library by the build.
 */
(function (Quill) {
    "use strict";
    if (!Quill)
        return;
    var Format = Quill.require("format");
    var _ = Quill.require("lodash");
    Format.FORMATS.subscript = {tag: "SUB", prepare: "subscript"};
    Format.FORMATS.superscript = {tag: "SUP", prepare: "superscript"};
    Quill.DEFAULTS.formats = ["align", "bold", "italic", "strike", "underline", "subscript", "superscript",
                              "color", "background", "font", "size", "link", "image", "bullet", "list"];

    var OTHER = {subscript: "superscript", superscript: "subscript"};

    // Setting one of the two formats clears the other.
    var formatText = Quill.prototype.formatText;
    Quill.prototype.formatText = function () {
        var params = this._buildParams.apply(this, arguments);
        var formats = _.clone(params[2] || {});
        _.each(OTHER, function (other, name) {
            if (formats[name] && formats[other] === undefined)
                formats[other] = false;
        });
        return formatText.call(this, params[0], params[1], formats, params[3]);
    };

    var prepareFormat = Quill.prototype.prepareFormat;
    Quill.prototype.prepareFormat = function (name, value, source) {
        if (OTHER[name] && value)
            prepareFormat.call(this, OTHER[name], false, source);
        return prepareFormat.call(this, name, value, source);
    };

    // Line formats of every line from the one holding range.start up to,
    // not including, the one holding range.end; the start line alone when
    // both are the same line.
    Quill.prototype.getLineFormats = function (range) {
        var doc = this.editor.doc;
        var first = doc.findLineAt(range.start)[0];
        var last = doc.findLineAt(range.end)[0];
        var out = [];
        if (!first)
            return out;
        if (first === last) {
            out.push(_.clone(first.formats));
            return out;
        }
        for (var line = first; line && line !== last; line = line.next)
            out.push(_.clone(line.formats));
        return out;
    };

    if (!Quill.prototype.addStyles) {
        Quill.prototype.addStyles = function (css) {
            return this.theme.addStyles(css);
        };
    }
})(window.Quill);
