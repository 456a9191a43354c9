/*
 * Checks the HTML filter twice: alone, as a table of input and exact output strings, and at work,
 * by opening a shared notebook in a real widget. The table fixes both what is removed and how the
 * rest is written back, down to quotes and spaces. The second test plants markup that would set a
 * variable in the page or call a local server, then verifies that neither happened and that the
 * harmless content is still there.
 */
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/htmlsanitizer.h"
#include "foundation/loggingwebpage.h"
#include "foundation/safewebview.h"
#include "notebook/notebookmainwidget.h"
#include "usercontents/archivedbmanager.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

// A notebook shared by another user arrives as HTML from the server: what
// could run in the editor is removed, the formatting, pictures and links the
// editor makes stay.
class TestSharedHtml : public QObject
{
    Q_OBJECT

    NotebookMainWidget *w = nullptr;

    // Works only while w points to a widget, that is, inside the test that creates it.
    QVariant page(const QString &script) { return w->webPage()->evaluateJavaScript(script); }

private slots:
    void filter_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // What the editor writes comes back unchanged.
        QTest::newRow("editor markup") << "<div style=\"text-align: center;\"><b>a</b> <i>b</i> <u>c</u> <span "
                                          "style=\"color: rgb(1, 2, 3);\">d</span>"
                                          "</div><div><img id=\"img_1\" class=\"imgBig\" src=\"n1_pic.png\" /><a "
                                          "href=\"https://example.com/x?a=1&amp;b=2\">l</a></div>"
                                       << "<div style=\"text-align: center;\"><b>a</b> <i>b</i> <u>c</u> <span "
                                          "style=\"color: rgb(1, 2, 3);\">d</span>"
                                          "</div><div><img id=\"img_1\" class=\"imgBig\" src=\"n1_pic.png\" /><a "
                                          "href=\"https://example.com/x?a=1&amp;b=2\">l</a></div>";
        // Only a '<' that begins no tag is escaped; "&&" and '>' stay as typed.
        QTest::newRow("text signs") << "1 < 2 && 3 > 2 <br>"
                                    << "1 &lt; 2 && 3 > 2 <br>";
        // The content goes with the element, and the tags quoted inside the script do not end it.
        QTest::newRow("script element") << "a<script type=\"text/javascript\">alert('<b>x</b>')</script>b"
                                        << "ab";
        // Element names match in either case and behind a prefix, and an end tag may have a space
        // before its '>'.
        QTest::newRow("script upper case, svg prefix") << "a<SCRIPT>x()</SCRIPT ><svg:script>y()</svg:script>b"
                                                       << "ab";
        QTest::newRow("unclosed script") << "a<script>x()"
                                         << "a";
        // Only the attribute goes, not its element. Values written without quotes come back in
        // double quotes.
        QTest::newRow("event handlers") << "<img src=x onerror=alert(1) ONLOAD='y()'><body onload=\"z()\">"
                                        << "<img src=\"x\"><body>";
        QTest::newRow("handler after slash") << "<img/onerror=\"x()\"/src=\"p.png\">"
                                             << "<img src=\"p.png\">";
        // A '>' inside quotes does not end the tag. Ending it there would turn the rest of the
        // attributes into text.
        QTest::newRow("quoted angle brackets") << "<img title=\"a>b\" onerror=\"x()\">"
                                               << "<img title=\"a&gt;b\">";
        // Character references are decoded before the scheme is judged: "&#x09;" is a tab,
        // "&colon;" a colon and "&#106;" a 'j'. Case, a leading space and the tab inside the word
        // do not hide it. The element stays without its address, and a form's action is treated
        // like a link's.
        QTest::newRow("script urls")
            << "<a href=\"javascript:x()\">1</a><a href=\" JaVa&#x09;Script&colon;x()\">2</a>"
               "<a href=\"&#106;avascript:x()\">3</a><form action=vbscript:x><a href=\"http://e/\">4</a>"
            << "<a>1</a><a>2</a><a>3</a><form><a href=\"http://e/\">4</a>";
        // One script address in the list drops the whole values attribute; the plain "#b" in to
        // stays.
        QTest::newRow("animated address") << "<animate attributeName=\"href\" values=\"#a;javascript:x()\" to=\"#b\"/>"
                                          << "<animate attributeName=\"href\" to=\"#b\" />";
        // An iframe goes with its content, whereas an object loses only its tags, so its fallback
        // text "t" is left.
        QTest::newRow("frames and objects")
            << "<iframe src=\"x.html\"><b>in</b></iframe><object data=\"a.swf\">t</object>"
               "<embed src=a><base href=\"http://e/\"><meta http-equiv=\"refresh\" content=\"0\">"
            << "t";
        // "<!-->" is an empty comment, and outside SVG a CDATA section is a
        // comment to its first '>': what follows is read as markup.
        QTest::newRow("comments and declarations")
            << "<!--><img src=x onerror=alert(1)>--><?xml version=\"1.0\"?><!DOCTYPE html><![CDATA[<script>]]>k"
            << "<img src=\"x\">--><?xml version=\"1.0\"?><!DOCTYPE html>]]>k";
        // "--!>" ends a comment just as "-->" does, "<!--->" is already complete, and a comment
        // left open swallows the rest, here "g".
        QTest::newRow("comment ended by --!>, empty comments") << "a<!-- c --!>b<!--->c<!---->d<!-- e -->f<!-- g"
                                                               << "abcdf";
        // Inside SVG the section becomes escaped text. After </svg> the same opening is a comment
        // up to the first '>', so "y]]>" remains.
        QTest::newRow("CDATA text inside SVG")
            << "<svg><style><![CDATA[ text { fill: red; } ]]></style><text><![CDATA[a < b & c]]></text></svg>"
               "<![CDATA[x>y]]>"
            << "<svg><style> text { fill: red; } </style><text>a &lt; b &amp; c</text></svg>y]]>";
        // Escaping matters here: written out unescaped, the text would be read as a script element
        // the next time.
        QTest::newRow("CDATA of SVG holds no markup") << "<svg><text><![CDATA[<script>x()</script>]]></text></svg>"
                                                      << "<svg><text>&lt;script&gt;x()&lt;/script&gt;</text></svg>";
        // In an HTML style element "<!--" is plain text, so the rules behind it must survive, '>'
        // included.
        QTest::newRow("style sheet from <!-- on")
            << "<style type=\"text/css\"><!-- p { color: red; } a > b { } --></STYLE ><p>t</p>"
            << "<style type=\"text/css\"><!-- p { color: red; } a > b { } --></style><p>t</p>";
        QTest::newRow("plain text elements") << "<xmp>if a <% b & c</xmp><title>x < y</title ><textarea>1 <2</textarea>"
                                             << "<xmp>if a <% b & c</xmp><title>x < y</title><textarea>1 <2</textarea>";
        QTest::newRow("plain text left open") << "<style>p { }"
                                              << "<style>p { }</style>";
        // Plain text that would make elements, were it read as markup, is
        // filtered as markup.
        QTest::newRow("plain text that could make elements")
            << "<xmp><img src=x onerror=y()></xmp><style>a</b>c</style>"
            << "<xmp><img src=\"x\"></xmp><style>a</b>c</style>";
        // Inside SVG a style element is parsed like other elements, so "<!--" opens a real comment
        // there and is removed with the picture in it.
        QTest::newRow("style inside SVG holds markup") << "<svg><style><!--<img src=x onerror=y()>--></style></svg>"
                                                       << "<svg><style></style></svg>";
        // The filter has to know when SVG parsing is over: after </svg>, inside the mi of a math
        // element, and after a <p>, which breaks out of the open svg. In the last two places style
        // holds plain text again, so "<!--a-->" and "<!--b-->" stay.
        QTest::newRow("style after SVG content ended") << "<svg><desc>d</desc></svg><math><mi><style><!--a--></style></"
                                                          "mi></math><svg><p></p><style><!--b--></style>"
                                                       << "<svg><desc>d</desc></svg><math><mi><style><!--a--></style></"
                                                          "mi></math><svg><p></p><style><!--b--></style>";
        // The "<script>" belongs to the declaration, which makes "y()" plain text and the later
        // end tag a stray one that is dropped.
        QTest::newRow("declaration ends at its first >") << "<?x <script>y()</script>?>z<!x <img onerror=a()>"
                                                         << "<?x <script>y()?>z<!x <img onerror=a()>";
        // The quote is part of the attribute's name, yet the attribute is still removed. The tab
        // ends the element name, leaving an element "scr" with an empty attribute "ipt".
        QTest::newRow("odd names") << "<img \"onerror=x() src=p><scr\tipt>"
                                   << "<img src=\"p\"><scr ipt=\"\">";
        QTest::newRow("unfinished tag") << "ok<img src=\"p"
                                        << "ok";
        // In an unquoted value the slash belongs to the value; in "<br/>" it closes the element.
        QTest::newRow("slash in unquoted value") << "<a href=x/>t</a><br/>"
                                                 << "<a href=\"x/\">t</a><br />";
        QTest::newRow("quotes in values") << "<p title='say \"hi\"'>"
                                          << "<p title=\"say &quot;hi&quot;\">";
    }

    void filter()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(HtmlSanitizer::clean(html), expected);
    }

    void opensSharedNotebookWithoutItsScripts()
    {
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("nbshared"));
        // Whoever shared the notebook learns nothing of its opening.
        QTcpServer spy;
        // With no port given the system picks a free one, which is put into the picture's address
        // below.
        QVERIFY(spy.listen(QHostAddress::LocalHost));
        w = new NotebookMainWidget;
        QSignalSpy loaded(w->webView(), &SafeWebView::loadFinished);
        w->resize(900, 600);
        w->show();
        QVERIFY(loaded.wait(20000));
        QCOMPARE(page("typeof editor").toString(), QStringLiteral("object"));

        // Each route sets its own number: 1 a picture's handler, 2 a script, 3 a link, 4 and 5
        // pictures inside style elements within SVG, the last after a stray </svg> in a
        // foreignObject. arg() fills only the "%1"; the percent signs around "kept" have no digit
        // after them and stay.
        const QString shared =
            QStringLiteral("<div><b>Condiviso</b></div><div><img id=\"img_1\" src=\"missing_pic.png\" "
                           "onerror=\"top.sharedRan = 1\" /><a href=\"javascript:top.sharedRan = 3\">j</a>"
                           "<a href=\"https://example.com/\">web</a></div><script>top.sharedRan = 2</script>"
                           "<svg><style><img src=\"missing2.png\" onerror=\"top.sharedRan = 4\"></style></svg>"
                           "<svg><foreignObject><div></svg></div></foreignObject><style><!-- --></style>"
                           "<style><img src=\"missing3.png\" onerror=\"top.sharedRan = 5\"></style></svg>"
                           "<xmp><% kept %></xmp><img id=\"remote\" src=\"%1\" />")
                .arg(QStringLiteral("http://127.0.0.1:%1/spy.png").arg(spy.serverPort()));
        w->openNotebook(QStringLiteral("fedcba9876543210fedcba9876543210"), QStringLiteral("Condiviso"), shared);
        // Nothing signals that a script did not run, so the event loop gets time for failed
        // pictures to call their handlers.
        QTest::qWait(500);
        QCOMPARE(page("typeof top.sharedRan").toString(), QStringLiteral("undefined"));
        const QString html = page("getHTML()").toString();
        QVERIFY2(html.contains(QStringLiteral("<b>Condiviso</b>")), qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("missing_pic.png")), qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("https://example.com/")), qPrintable(html));
        // All five routes name the variable, so this one search covers them in the markup.
        QVERIFY2(!html.contains(QStringLiteral("sharedRan")), qPrintable(html));
        QVERIFY2(page("document.body.textContent").toString().contains(QStringLiteral("<% kept %>")), qPrintable(html));
        // Nothing accepts connections here, so one made during the wait above would still be
        // pending. The next check gives a late request another 300 ms.
        QVERIFY(!spy.hasPendingConnections());
        QVERIFY(!spy.waitForNewConnection(300));
        // The widget goes before the archive manager is destroyed, and w is cleared so that it
        // does not dangle.
        delete w;
        w = nullptr;
        ArchiveDbManager::destroy();
    }
};

APP_TEST_CLASS(TestSharedHtml)

#include "tst_sharedhtml.moc"
