/*
 * Tooltip bubbles for jQuery, in the manner of the TipTip plug-in:
 *   $(el).tipTip({activation: "hover" | "focus" | "click", keepAlive, maxWidth,
 *                 edgeOffset, defaultPosition, delay, fadeIn, fadeOut,
 *                 attribute, content, enter, exit});
 *   $(el).tipTip("show") / $(el).tipTip("hide")
 * One bubble (#tiptip_holder) is shared by every element of the page.
 */
(function ($) {
    "use strict";

    var holder = null;
    var content = null;
    var arrow = null;
    var owner = null;

    function ensureHolder() {
        if (holder)
            return;
        holder = $('<div id="tiptip_holder" style="max-width:200px;"></div>');
        content = $('<div id="tiptip_content"></div>');
        arrow = $('<div id="tiptip_arrow"></div>');
        holder.append(arrow.html('<div id="tiptip_arrow_inner"></div>')).append(content);
        $("body").append(holder);
    }

    function place(el, opts) {
        var offset = el.offset();
        var w = el.outerWidth();
        var h = el.outerHeight();
        var tw = holder.outerWidth();
        var th = holder.outerHeight();
        var win = $(window);
        var left = offset.left + w / 2 - tw / 2;
        var top = offset.top + h + opts.edgeOffset;
        var cls = "tip_bottom";
        if (opts.defaultPosition === "top" || top + th > win.scrollTop() + win.height()) {
            top = offset.top - th - opts.edgeOffset;
            cls = "tip_top";
        }
        left = Math.max(win.scrollLeft() + 2, Math.min(left, win.scrollLeft() + win.width() - tw - 2));
        holder.removeClass("tip_top tip_bottom tip_left tip_right").addClass(cls);
        holder.css({left: Math.round(left) + "px", top: Math.round(top) + "px"});
        var arrowLeft = offset.left + w / 2 - left - 6;
        arrow.css(cls === "tip_top" ? {left: arrowLeft + "px", top: th + "px", marginTop: "-1px"}
                                    : {left: arrowLeft + "px", top: "-12px", marginTop: ""});
    }

    function show(el) {
        var opts = el.data("tipTipOptions");
        if (!opts)
            return;
        ensureHolder();
        if (owner && owner[0] !== el[0])
            hide(owner, true);
        owner = el;
        var text = opts.content !== false ? opts.content : el.data("tipTipTitle");
        content.html(text);
        holder.css("max-width", opts.maxWidth).stop(true, true).hide();
        place(el, opts);
        if (opts.enter)
            opts.enter.call(el[0]);
        holder.fadeIn(opts.fadeIn);
    }

    function hide(el, now) {
        var opts = el.data("tipTipOptions");
        if (!holder || !opts || owner === null || owner[0] !== el[0])
            return;
        owner = null;
        holder.stop(true, true);
        if (now)
            holder.hide();
        else
            holder.fadeOut(opts.fadeOut);
        if (opts.exit)
            opts.exit.call(el[0]);
    }

    $.fn.tipTip = function (options) {
        if (options === "show" || options === "hide") {
            return this.each(function () {
                if (options === "show")
                    show($(this));
                else
                    hide($(this), false);
            });
        }
        var opts = $.extend({
            activation: "hover",
            keepAlive: false,
            maxWidth: "200px",
            edgeOffset: 3,
            defaultPosition: "bottom",
            delay: 400,
            fadeIn: 200,
            fadeOut: 200,
            attribute: "title",
            content: false,
            enter: null,
            exit: null
        }, options);
        return this.each(function () {
            var el = $(this);
            el.data("tipTipOptions", opts);
            if (opts.content === false) {
                el.data("tipTipTitle", el.attr(opts.attribute));
                el.removeAttr(opts.attribute);
            }
            var timer = null;
            if (opts.activation === "click") {
                el.on("click.tipTip", function (e) {
                    e.preventDefault();
                    e.stopPropagation();
                    if (owner && owner[0] === el[0])
                        hide(el, false);
                    else
                        show(el);
                });
            } else if (opts.activation === "focus") {
                el.on("focus.tipTip", function () { show(el); });
                el.on("blur.tipTip", function () { hide(el, false); });
            } else {
                el.on("mouseenter.tipTip", function () {
                    clearTimeout(timer);
                    timer = setTimeout(function () { show(el); }, opts.delay);
                });
                el.on("mouseleave.tipTip", function () {
                    clearTimeout(timer);
                    if (!opts.keepAlive)
                        hide(el, false);
                });
            }
        });
    };
})(jQuery);
