// The resource tree, the icon paths and the installed web assets.
#include "testsupport/testsupport.h"
#include "testsupport_user.h"
#include "webpageload.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/iconpaths.h"
#include "issuedata/areaicons.h"
#include "issuedata/issuemanager.h"

#include <QApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMovie>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>

namespace {

// A path that cannot be opened gives an empty array, just as an empty file does, so a test that
// needs the file to be there has to check that separately.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The entries below the folder (the folder too) whose mode is not the
// user's alone: files 0600, folders 0700.
QStringList widerThanOwner(const QString &folder)
{
    // Each entry is the octal mode and the path, for example "644 /folder/file". A comparison with
    // an empty list therefore prints the offending entries when it fails.
    QStringList wide;
    // QDirIterator does not return the folder it starts from, so the folder is put in by hand.
    QStringList paths{folder};
    // Hidden lets dot files be listed as well, and NoDotAndDotDot keeps "." and ".." out, which
    // would otherwise be checked again as folders at each level.
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        paths << it.next();
    for (const QString &path : paths) {
        // The leading zero makes these octal. A folder needs the execute bit to be entered, hence
        // 0700 against 0600 for a file.
        const int wanted = QFileInfo(path).isDir() ? 0700 : 0600;
        // The comparison is for equality, so a narrower mode such as 0400 is reported as well as a
        // wider one.
        if (TestSupport::modeOf(path) != wanted)
            wide << QString::number(TestSupport::modeOf(path), 8) + QLatin1Char(' ') + path;
    }
    return wide;
}

// A web page that records its alerts and script errors.
class RecordingPage : public QWebPage
{
public:
    // Alert texts in the order of their arrival. The chapter page signals its readiness with an
    // alert, which epubPageEngineRuns() waits for here.
    QStringList alerts;
    // Console messages that mention an error, as "source:line: message". The page tests expect
    // this list to stay empty and print it when a check fails.
    QStringList errors;

protected:
    // Recording the text instead of calling the base class also keeps QWebPage from opening its
    // modal message box, which would hold up the test until somebody closed it.
    void javaScriptAlert(QWebFrame *, const QString &msg) override { alerts << msg; }
    void javaScriptConsoleMessage(const QString &message, int line, const QString &source) override
    {
        // Only messages with "error" in any letter case are kept, such as "ReferenceError: ..." or
        // "SyntaxError: ...". Plain log output of the page does not count as a failure.
        if (message.contains(QLatin1String("Error"), Qt::CaseInsensitive))
            errors << QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(message);
    }
};

using WebPageLoad::loadHtml;
using WebPageLoad::loadUrl;

// Gives the value of the script's last expression. A script that throws gives an invalid QVariant,
// which reads as false, 0 or an empty string, so a polling check simply goes on waiting until the
// names it uses are defined.
QVariant js(QWebPage &page, const QString &script) { return page.mainFrame()->evaluateJavaScript(script); }

// Puts fixed texts and the given body into the article template. The body goes in as markup,
// without escaping, and before the author, so it must not contain "%7$@" itself: that text would
// be replaced too. templatesHoldTheirPlaceholders() checks that each placeholder stands in the
// template once.
QString filledArticle(const QString &body)
{
    QString html = QString::fromUtf8(readAll(QStringLiteral(":/richtext/template.html")));
    html.replace(QStringLiteral("%3$@"), QStringLiteral("Issue label"));
    html.replace(QStringLiteral("%4$@"), QStringLiteral("Title"));
    html.replace(QStringLiteral("%5$@"), QStringLiteral("Teaser"));
    html.replace(QStringLiteral("%6$@"), body);
    html.replace(QStringLiteral("%7$@"), QStringLiteral("Author"));
    return html;
}

// Selects the characters [from, to) of the first text node of the element.
QString selectScript(const QString &elementId, int from, int to)
{
    // The offsets count within the element's first child, which must be a text node. With "Hello
    // brave new world" and 6 to 11 the selection is "brave". Older ranges are removed first, so
    // that the new one is the whole selection.
    return QStringLiteral("(function(){var t=document.getElementById('%1').firstChild;"
                          "var r=document.createRange();r.setStart(t,%2);r.setEnd(t,%3);"
                          "var s=window.getSelection();s.removeAllRanges();s.addRange(r);})();")
        .arg(elementId)
        .arg(from)
        .arg(to);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and the cases share the
// temporary home, the user name and the current issue. A changed user name stays for the next
// case, so a case that checks a first installation sets a name of its own. The helpers
// userFolder() and makeIssue() are not slots, or Qt Test would try to run them as cases.
class TestFoundationResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyIconPathResolves();
    void iconNames_data();
    void iconNames();
    void extraContentIconsOfAnIssue_data();
    void extraContentIconsOfAnIssue();
    void extraContentFolder();

    void pathFormsNameOneFile();
    void everyTableRowIsInTheTree();
    void namedResourcesExist_data();
    void namedResourcesExist();
    void animationsPlay();
    void iconSizes_data();
    void iconSizes();
    void pageLinksResolve_data();
    void pageLinksResolve();
    void templatesHoldTheirPlaceholders();

    void mathJaxTypesetsAFormula();
    void articleMarkersRoundTrip();
    void articlePageFontsAndFootnotes();
    void articleReadAloudPlaceholder();
    void epubPageEngineRuns();
    void notebookEditorRuns();

    void epubAssetsInstalledOnce();
    void notebookAssetsInstalledOnce();
    void existingFolderIsLeftAlone();
    void unwritableUserFolderStillGivesPaths_data();
    void unwritableUserFolderStillGivesPaths();
    void assetsLandInDataRootWithoutUser();

private:
    // Asks anew at each call, so the answer follows the user name that a case has just set. The
    // path ends in a slash, and names are appended to it directly.
    QString userFolder() const { return FileManager::getUserFolder(); }
    // Each row is area id, type, restricted as "0" or "1", and icon, in this order.
    void makeIssue(const QString &code, const QList<QStringList> &rows);

    // Stands in for the home folder and holds the base address and the chapter file of the page
    // tests. QTemporaryDir deletes it with its content when the test object goes.
    QTemporaryDir m_home;
    // The HOME of the process before the tests, kept so that cleanupTestCase() can put it back.
    QByteArray m_oldHome;
};

// A failed check here makes Qt Test leave out all the cases, so none of them runs without a home
// folder of its own.
void TestFoundationResources::initTestCase()
{
    QVERIFY(m_home.isValid());
    m_oldHome = qgetenv("HOME");
    // On Unix Qt takes the home folder from HOME. It is redirected before the configuration and
    // the user name are set, so that what these calls look up through Qt's home path already lies
    // in the temporary folder.
    qputenv("HOME", m_home.path().toUtf8());
    EditionConfig::loadForTests(QJsonObject());
    // The user of the cases that set no name themselves, among them the two that run the chapter
    // page and the notebook editor. The last case sets it again.
    UserTestAccess::setUsername(QStringLiteral("student1"));
}

void TestFoundationResources::cleanupTestCase() { qputenv("HOME", m_oldHome); }

// Every path that the icon functions can return, for every state, index
// and type their callers use, names an image of the resource tree.
void TestFoundationResources::everyIconPathResolves()
{
    using namespace IconPaths;
    // Functions without arguments are listed directly, those with arguments are expanded in the
    // loops below. A new icon function has to be added here, or this case does not look for its
    // file.
    QStringList paths = {
        getMainBarDashboardIcon(),
        getMainBarDashboardActiveIcon(),
        getMainBarBooksIcon(),
        getMainBarBooksActiveIcon(),
        getMainBarCatalogIcon(),
        getMainBarCatalogActiveIcon(),
        getMainBarArchiveIcon(),
        getMainBarArchiveActiveIcon(),
        getMainBarAgorixIcon(),
        getMainBarAgorixActiveIcon(),
        getMainBarCreditsIcon(),
        getMainBarLogoutIcon(),
        getMainBarSettingsIcon(),
        getMainBarUpdateCatalogIcon(),
        getUserPhotoIcon(),
        getNewReleaseIcon(),
        getDashboardBlogIcon(),
        getDashboardCalendarIcon(),
        getDashboardCorvaloIcon(),
        getDashboardQuizoraIcon(),
        getDashboardEpubMarkerIcon(),
        getDashboardLessonPlanIcon(),
        getDashboardLogbookIcon(),
        getDashboardNotebookIcon(),
        getDashboardNotificationIcon(),
        getWaitingAnimation(),
        getWaitingAnimationSmall(),
        getReaderArrowLeftIcon(),
        getReaderArrowRightIcon(),
        getRichtextArrowLeftIcon(),
        getRichtextArrowRightIcon(),
        getBackNewsstandIcon(),
        getBackNewsstandHoverIcon(),
        getChangePageLeftIcon(),
        getChangePageRightIcon(),
        getZoomMinusIcon(),
        getZoomPlusIcon(),
        getRichtextZoomMinusIcon(),
        getRichtextZoomPlusIcon(),
        getHandIcon(),
        getHandHoverIcon(),
        getSinglePageIcon(),
        getSinglePageHoverIcon(),
        getDoublePageIcon(),
        getDoublePageHoverIcon(),
        getIndexIcon(),
        getIndexHoverIcon(),
        getToolBarVitrinIcon(),
        getToolBarVitrinHoverIcon(),
        getSliderIcon(),
        getSliderHoverIcon(),
        getZoomSizeIcon(),
        getZoomSizeHoverIcon(),
        getSearchIcon(),
        getRichtextEasyReadingIcon(),
        getRichtextEasyReadingHoverIcon(),
        getRichtextSansIcon(),
        getRichtextSansHoverIcon(),
        getRichtextSerifIcon(),
        getRichtextSerifHoverIcon(),
        getToolsOpenIcon(),
        getToolsCloseIcon(),
        getRichtextToolsOpenIcon(),
        getRichtextToolsCloseIcon(),
        getRichtextSliderOpenIcon(),
        getRichtextSliderCloseIcon(),
        getBookmarkOffIcon(),
        getBookmarkOnIcon(),
        getPenOffIcon(),
        getMarkerOffIcon(),
        getNoteOffIcon(),
        getVocalNoteOffIcon(),
        getHyperlinkOffIcon(),
        getOverlayTextOffIcon(),
        getTtsOffIcon(),
        getTtsOneOffIcon(),
        getScreenshotOffIcon(),
        getShareOffIcon(),
        getShareMailIcon(),
        getShareFacebookIcon(),
        getShareTwitterIcon(),
        getCheckDoneIcon(),
        getCancelToolIcon(),
        getFreeLinesIcon(),
        getStraightLinesIcon(),
        getMarkerDeleteAllIcon(),
        getPenDeleteAllIcon(),
        getIndexGeneralOffIcon(),
        getIndexGeneralOnIcon(),
        getIndexMultimediaOffIcon(),
        getIndexMultimediaOnIcon(),
        getIndexBookmarksOffIcon(),
        getIndexBookmarksOnIcon(),
        getIndexNotesOffIcon(),
        getIndexNotesOnIcon(),
        getIndexQuizoraOffIcon(),
        getIndexQuizoraOnIcon(),
        getBookmarkBlackIcon(),
        getIndexScreenCaptureIcon(),
        getIndexNotebookIcon(),
        getNoteIcon(),
        getNoteSmallIcon(),
        getPreviousPageIcon(),
        getGalleryNextIcon(),
        getGalleryPrevIcon(),
        getGalleryRoundButtonOnIcon(),
        getGalleryRoundButtonOffIcon(),
        getBookInfoPattern(),
        getExtraContentSmallImage(),
    };
    // Both values of the flag are tried, since the on and the off form are separate files.
    for (bool on : {false, true}) {
        paths << getFreeLinesStateIcon(on) << getStraightLinesStateIcon(on) << getSingleDeleteIcon(on);
        // The indices start at 0 while the file names start at 01: index 0 gives
        // "tavor_weight-01-off.png", and index 2 is the last one asked for.
        for (int i = 0; i < 3; ++i)
            paths << getWeightStateIcon(i, on);
        // Nine colours, index 0 to 8, for the files 01 to 09.
        for (int i = 0; i < 9; ++i)
            paths << getMarkerColorIcon(i, on);
        // Six marker weights, index 0 to 5, for the files 01 to 06.
        for (int i = 0; i < 6; ++i)
            paths << getMarkerWeightIcon(i, on);
        // The name becomes part of the file name, and the flag chooses between the plain and the
        // "_hover" file.
        for (const char *name : {"expand", "collapse"})
            paths << getVitrinIcon(QLatin1String(name), on);
        // With the flag set, the name ends in "-punctual", for example
        // "tavor_note-index-vocal-punctual.png"; each type needs both files.
        for (const char *type : {"text", "vocal", "hyperlink", "audio"})
            paths << getNoteIndexIcon(QLatin1String(type), on);
    }
    // The same three weights without an on or off state.
    for (int i = 0; i < 3; ++i)
        paths << getWeightIcon(i);
    // The argument is the number of digits of the count, not the count itself: 12 notifications
    // need the badge for 2.
    for (int digits = 1; digits <= 3; ++digits)
        paths << getNotificationCountIcon(digits);
    // Any other type, even "Text" with a capital, gives an empty path, which would be reported as
    // missing below.
    for (const char *type : {"text", "vocal", "audio", "hyperlink"})
        paths << getNoteInplaceIcon(QLatin1String(type));
    // The empty and the unknown type belong to the list because they have an icon too: both end at
    // the general plus icon.
    const char *types[] = {"video",    "quizora",      "html",           "pdf",   "gallery", "audio",  "group", "link",
                           "pageLink", "indepthPopup", "fileAttachment", "slide", "",        "unknown"};
    for (const char *type : types) {
        const QString t = QLatin1String(type);
        // The size is a subfolder put before the file name: an empty string for the normal icons,
        // "small/" for the small ones.
        for (const QString &size : {QString(), QStringLiteral("small/")}) {
            paths << getExtraContentTypeIcon(t, size);
            paths << getExtraContentIcon(t, size, QString()); // restricted form
            // Here the path is put together from its parts, for example
            // ":/icons/icons/extra_content/" + "small/" + "viewer_extra_vetrino_prof.png" for a
            // restricted slide. This way the unrestricted names are covered as well, which an
            // empty area id does not give.
            for (bool restricted : {false, true})
                paths << getExtraContentFolder(nullptr) + size + getExtraContentIconName(t, restricted);
        }
        // An empty area id needs no open issue, and both functions then give the restricted icon.
        paths << getExtraContentSmallIcon(t, QString()) << getExtraContentNormalIcon(t, QString());
    }

    // The failing paths are collected and reported together, so one run shows them all and not
    // just the first.
    QStringList missing;
    for (const QString &p : qAsConst(paths)) {
        QImageReader reader(p);
        // canRead() looks at the content, so a file that exists but is no readable image counts as
        // missing too. An empty path shows up as an empty line in the report.
        if (p.isEmpty() || !QFile::exists(p) || !reader.canRead())
            missing << p;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

// Pins the exact names, where everyIconPathResolves() only asks that some image is there. A
// function that returned the wrong but existing icon would be caught here alone.
void TestFoundationResources::iconNames_data()
{
    using namespace IconPaths;
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    const QString tp = QStringLiteral(":/icons/icons/tool_popup_bar/");
    QTest::newRow("colour 0 on") << getMarkerColorIcon(0, true) << tp + "tavor_color-marker-01-on.png";
    // The number in the name is the index plus one, so index 8 gives "09".
    QTest::newRow("colour 8 off") << getMarkerColorIcon(8, false) << tp + "tavor_color-marker-09-off.png";
    // The zero is a fixed part of the name and not padding: index 9 gives "0" followed by "10".
    // The indices whose files are checked end at 8.
    QTest::newRow("colour 9 is 010") << getMarkerColorIcon(9, false) << tp + "tavor_color-marker-010-off.png";
    QTest::newRow("weight 2") << getWeightIcon(2) << tp + "tavor_weight-03.png";
    QTest::newRow("marker weight 5 on") << getMarkerWeightIcon(5, true) << tp + "tavor_weight-marker-06-on.png";
    QTest::newRow("weight state") << getWeightStateIcon(0, false) << tp + "tavor_weight-01-off.png";
    QTest::newRow("free lines on") << getFreeLinesStateIcon(true) << tp + "tavor_free-lines-on.png";
    QTest::newRow("single delete off") << getSingleDeleteIcon(false) << tp + "tavor_single-delete-off.png";
    // Only the name is compared here; that a file is there is asked for one to three digits.
    QTest::newRow("badge 4 digits") << getNotificationCountIcon(
        4) << ":/dashboard_notifications/icons/dashboard_notifications/tavor_number_notification_4.png";
    // The flag runs against the file name: false gives the "_hover" file and true the plain one,
    // as the next row shows.
    QTest::newRow("vitrin away") << getVitrinIcon("expand", false)
                                 << ":/vitrin/icons/vitrin/tavor_vitrin_expand_hover.png";
    QTest::newRow("vitrin over") << getVitrinIcon("expand", true) << ":/vitrin/icons/vitrin/tavor_vitrin_expand.png";
    QTest::newRow("note index punctual") << getNoteIndexIcon("vocal", true)
                                         << ":/icons/icons/index_panel/tavor_note-index-vocal-punctual.png";
    QTest::newRow("in-place audio") << getNoteInplaceIcon("audio") << ":/icons/icons/vocalNoteInplaceIcon.png";
    // The type is matched exactly. "Text" and an unknown "drawing" both give an empty string and
    // not some default icon.
    QTest::newRow("in-place case-sensitive") << getNoteInplaceIcon("Text") << QString();
    QTest::newRow("in-place unknown") << getNoteInplaceIcon("drawing") << QString();
    // This function gives a bare file name without a folder, so the caller has to prepend one. The
    // ending "_prof" marks the restricted form.
    QTest::newRow("pdf restricted") << getExtraContentIconName("pdf", true)
                                    << "viewer_extra_contenutomultimediale_prof.png";
    // The plus icon is the fallback for an empty type, and also for "Video", as the next row
    // shows, since the letter case counts.
    QTest::newRow("empty type") << getExtraContentIconName("", false) << "viewer_extra_plus.png";
    QTest::newRow("type case-sensitive") << getExtraContentIconName("Video", false) << "viewer_extra_plus.png";
    QTest::newRow("slide restricted") << getExtraContentIconName("slide", true) << "viewer_extra_vetrino_prof.png";
    // getExtraContentTypeIcon() is told neither an area nor a restriction, so it gives the plain
    // icon.
    QTest::newRow("type icon never prof")
        << getExtraContentTypeIcon("video", "small/") << ":/icons/icons/extra_content/small/viewer_extra_video.png";
    // Without an area id the icon is the restricted one. An id that the issue does not know gives
    // the unrestricted one instead, see the "unknown area" row of
    // extraContentIconsOfAnIssue_data().
    QTest::newRow("no area counts as restricted")
        << getExtraContentNormalIcon("video", QString()) << ":/icons/icons/extra_content/viewer_extra_video_prof.png";
    // The path has no slash after the colon. Qt opens the same file either way, but the comparison
    // is of strings, so the expected text must keep this form.
    QTest::newRow("lateral bars") << getReaderArrowLeftIcon() << ":icons/icons/lateralbars/tavor_arrow-reader-left.png";
    QTest::newRow("waiting") << getWaitingAnimation() << ":icons/icons/waiting_animation.gif";
    // Compares two functions with each other, so the row holds even when the shared file gets
    // another name.
    QTest::newRow("richtext zoom is reader zoom") << getRichtextZoomPlusIcon() << getZoomPlusIcon();
    QTest::newRow("share") << getShareOffIcon() << tp + "tavor_share-off_2.png";
    QTest::newRow("agorix active") << getMainBarAgorixActiveIcon()
                                   << ":/icons/icons/dashboard_mainbar/calvise_icon_agorix_campus_active.png";
}

void TestFoundationResources::iconNames()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(path, expected);
}

// Builds a small issue database with the one table that the icon lookup needs here. QVERIFY leaves
// only this helper when it fails: the case is marked as failed, but the caller still goes on with
// its next line.
void TestFoundationResources::makeIssue(const QString &code, const QList<QStringList> &rows)
{
    const QString folder = FileManager::getIssueFolder(code);
    QVERIFY(!folder.isEmpty());
    // SQLite creates the database file on opening but not the folder it lies in.
    QVERIFY(QDir().mkpath(folder));
    {
        // The inner block ends the life of the query and the database handle. removeDatabase()
        // below must find no user of the connection, or Qt warns that it is still in use and the
        // queries stop working.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make_issue"));
        db.setDatabaseName(FileManager::getIssueDbPath(code));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(
            QStringLiteral("CREATE TABLE extra_content (area_id TEXT, type TEXT, restricted INTEGER, icon TEXT)")));
        for (const QStringList &r : rows) {
            q.prepare(QStringLiteral("INSERT INTO extra_content VALUES (?, ?, ?, ?)"));
            q.addBindValue(r.at(0));
            q.addBindValue(r.at(1));
            // "1" becomes 1; a text that is no number would become 0 and so mean unrestricted.
            q.addBindValue(r.at(2).toInt());
            // The text "NULL" stands for a real SQL NULL, bound as a null string variant. That
            // keeps an area without an icon apart from one whose icon is the word "DEFAULT".
            q.addBindValue(r.at(3) == QLatin1String("NULL") ? QVariant(QVariant::String) : QVariant(r.at(3)));
            QVERIFY(q.exec());
        }
        db.close();
    }
    // Frees the connection name, so that the helper can be called again.
    QSqlDatabase::removeDatabase(QStringLiteral("make_issue"));
}

// Qt Test calls this before the first row runs, and thus before the issue exists. Only path
// strings are built here, nothing is looked up in the database.
void TestFoundationResources::extraContentIconsOfAnIssue_data()
{
    QTest::addColumn<QString>("areaId");
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("small");
    const QString res = QStringLiteral(":/icons/icons/extra_content/");
    // The issue's own icons lie below its extras folder; only the area with a custom icon is
    // expected to point there.
    const QString drawable = FileManager::getIssueExtrasFolder(QStringLiteral("ISSUE1")) + "icons/other/drawable/";
    QTest::newRow("default icon") << "a1" << res + "viewer_extra_video.png" << res + "small/viewer_extra_video.png";
    // A NULL icon is treated like the word "DEFAULT": the icon of the type is used.
    QTest::newRow("no icon") << "a2" << res + "viewer_extra_video.png" << res + "small/viewer_extra_video.png";
    // The restricted flag of the area selects the "_prof" file in both sizes.
    QTest::newRow("restricted") << "a3" << res + "viewer_extra_video_prof.png"
                                << res + "small/viewer_extra_video_prof.png";
    // The custom icon replaces only the normal size; the small one stays the icon of the type.
    // This test writes no star.png, so the path is expected although no such file was made.
    QTest::newRow("custom icon") << "a4" << drawable + "star.png" << res + "small/viewer_extra_video.png";
    // The stored name climbs out of the drawable folder with "../", so it is refused and the icon
    // of the type takes its place.
    QTest::newRow("icon name leaving the folder")
        << "a5" << res + "viewer_extra_video.png" << res + "small/viewer_extra_video.png";
    // An id that has no row in the table falls back to the unrestricted icon of the type.
    QTest::newRow("unknown area") << "zz" << res + "viewer_extra_video.png" << res + "small/viewer_extra_video.png";
}

void TestFoundationResources::extraContentIconsOfAnIssue()
{
    // Qt Test calls this function once for each data row. The issue is made only in the first
    // call, because a second CREATE TABLE on the same file would fail.
    static bool made = false;
    if (!made) {
        makeIssue(QStringLiteral("ISSUE1"),
                  {{"a1", "video", "0", "DEFAULT"},
                   {"a2", "video", "0", "NULL"},
                   {"a3", "video", "1", "DEFAULT"},
                   {"a4", "video", "0", "star.png"},
                   {"a5", "video", "0", "../../../../etc/passwd"}});
        // The icon functions are given an area id but no issue, so the issue must be the current
        // one before the first lookup.
        IssueManager::getInstance()->setIssue(QStringLiteral("ISSUE1"));
        made = true;
    }
    QFETCH(QString, areaId);
    QFETCH(QString, normal);
    QFETCH(QString, small);
    // ignoreMessage() also works as a check: the row fails if the warning does not come. It has to
    // be announced before the call that triggers it.
    if (areaId == QLatin1String("a5"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("IconPaths::getExtraContentIcon\\(\\) Refused"));
    QCOMPARE(IconPaths::getExtraContentNormalIcon(QStringLiteral("video"), areaId), normal);
    QCOMPARE(IconPaths::getExtraContentSmallIcon(QStringLiteral("video"), areaId), small);
}

// The folder is chosen anew at each call. Neither a null pointer nor an issue without an icon
// folder on disk leads away from the resource tree; only an existing folder does.
void TestFoundationResources::extraContentFolder()
{
    const QString res = QStringLiteral(":/icons/icons/extra_content/");
    QCOMPARE(IconPaths::getExtraContentFolder(nullptr), res);
    // A code other than that of the issue made above, so that its icon folder is not there for the
    // first comparison.
    const QString code = QStringLiteral("ISSUE2");
    QCOMPARE(IconPaths::getExtraContentFolder(&code), res);
    QVERIFY(QDir().mkpath(FileManager::getIssueExtrasIconsFolder(code)));
    // The same call as before gives another answer now, only because the folder has come into
    // being.
    QCOMPARE(IconPaths::getExtraContentFolder(&code), FileManager::getIssueExtrasIconsFolder(code));
}

void TestFoundationResources::pathFormsNameOneFile()
{
    const QByteArray a = readAll(QStringLiteral(":icons/icons/waiting_animation.gif"));
    // Comes before the comparisons, since readAll() gives an empty array for a path it cannot
    // open, and three unreadable paths would otherwise compare as equal.
    QVERIFY(!a.isEmpty());
    QCOMPARE(readAll(QStringLiteral(":/icons/icons/waiting_animation.gif")), a);
    QCOMPARE(readAll(QStringLiteral(":///icons/icons/waiting_animation.gif")), a);
    QVERIFY(!QFile::exists(QStringLiteral(":/icons/icons/Waiting_Animation.gif"))); // case-sensitive
}

// The build draws every row of the icon table and splits the files between
// two resource blobs (the start's and the rest); each file stays at its
// path, whichever blob holds it.
void TestFoundationResources::everyTableRowIsInTheTree()
{
    // The table is read from the source tree, not from the resources. Without APP_SOURCE_DIR the
    // path starts at "/resources", the open fails and the message shows that path.
    QFile table(qEnvironmentVariable("APP_SOURCE_DIR") + QStringLiteral("/resources/icons/icons.csv"));
    QVERIFY2(table.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(table.fileName()));
    QStringList rows;
    // True until the first line that is neither empty nor a comment has been passed; that line
    // holds the column titles and names no file.
    bool header = true;
    while (!table.atEnd()) {
        const QString line = QString::fromUtf8(table.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The path is the first column, cut at the first comma, so a path cannot contain a comma
        // itself. A field "a/b.png" is looked up as ":/a/b.png".
        if (!header)
            rows << line.section(QLatin1Char(','), 0, 0).trimmed();
        // Not reached for comments and empty lines, so these may also stand before the column
        // titles.
        header = false;
    }
    // A table that is empty or cut short would leave the loop below with little or nothing to
    // miss, and the test would pass. The lower bound prevents that.
    QVERIFY(rows.size() > 300);
    QStringList missing;
    for (const QString &path : qAsConst(rows)) {
        QFile f(QStringLiteral(":/") + path);
        // A file of zero bytes opens without an error, so its size is checked too.
        if (!f.open(QIODevice::ReadOnly) || f.size() == 0)
            missing << path;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

// Lists resources by their literal paths, independent of the icon functions and of the icon table,
// so a renamed or dropped file shows up as a failing row of its own.
void TestFoundationResources::namedResourcesExist_data()
{
    QTest::addColumn<QString>("path");
    // The prefixes are part of the names and must stay as written: "/icon/icons/index_panel" and
    // "/icons/icons/index_panel", for example, are two different places in the tree.
    const char *paths[] = {
        ":/richtext/template.html",
        ":/richtext/EasyReading.ttf",
        ":/richtext/EasyReadingBold.ttf",
        ":/richtext/EasyReadingItalic.ttf",
        ":/richtext/richtext/retroversion/css/main.css",
        ":/richtext/richtext/retroversion/css/tipTip.css",
        ":/richtext/richtext/retroversion/css/richTextStyle.css",
        ":/richtext/richtext/retroversion/images/loading.gif",
        ":/richtext/richtext/retroversion/images/blank.gif",
        ":/richtext/richtext/retroversion/images/tipbubble.png",
        ":/richtext/richtext/retroversion/scripts/jquery-2.1.1.min.js",
        ":/richtext/richtext/retroversion/scripts/jquery-1.10.2.min.js",
        ":/richtext/richtext/retroversion/scripts/jquery-1.7.2.min.js",
        ":/richtext/richtext/retroversion/scripts/jquery-1.7.2.js",
        ":/richtext/richtext/retroversion/scripts/jquery.tipTip.js",
        ":/richtext/richtext/retroversion/scripts/mark1.js",
        ":/richtext/richtext/retroversion/scripts/colorbox/jquery.colorbox-min.js",
        ":/richtext/richtext/retroversion/scripts/colorbox/colorbox.css",
        ":/richtext/richtext/retroversion/scripts/colorbox/close.png",
        ":/richtext/richtext/retroversion/scripts/colorbox/colorbox.jquery.json",
        ":/richtext/richtext/retroversion/scripts/rangy/rangy-core.js",
        ":/richtext/richtext/retroversion/scripts/rangy/rangy-serializer.js",
        ":/richtext/richtext/retroversion/scripts/rangy/rangy-textrange.js",
        ":/richtext/richtext/retroversion/scripts/rangy/rangy-selectionsaverestore.js",
        ":/richtext/richtext/retroversion/scripts/rangy/marker.js",
        ":/richtext/richtext/retroversion/scripts/mathjax/MathJax.js",
        ":/richtext/richtext/retroversion/scripts/mathjax/config/TeX-AMS-MML_SVG-full.js",
        ":/epub/epub/reading-mode-day.png",
        ":/epub/epub/reading-mode-night.png",
        ":/epub/epub/Assets/WKEPubTemplate.html",
        ":/epub/epub/Assets/css/ePub.css",
        ":/epub/epub/Assets/css/main.css",
        ":/epub/epub/Assets/css/tipTip.css",
        ":/epub/epub/Assets/scripts/jquery-1.7.2.min.js",
        ":/epub/epub/Assets/scripts/jquery.tipTip.js",
        ":/epub/epub/Assets/scripts/colorbox/close.png",
        ":/epub/epub/Assets/scripts/colorbox/colorbox.css",
        ":/epub/epub/Assets/scripts/colorbox/colorbox.jquery.json",
        ":/epub/epub/Assets/scripts/colorbox/jquery.colorbox-min.js",
        ":/notebook/notebook/template.html",
        ":/notebook/notebook/quill.js",
        ":/notebook/notebook/quillInit.js",
        ":/notebook/notebook/themes/quill.snow.css",
        ":/notebook/notebook/icons/tavor_icon_font_add_image.png",
        ":/notebook/notebook/icons/tavor_icon_font_add_image_hover.png",
        ":icons/icons/icon_vocal_note_big_3.png",
        ":/icons/icons/dashboard_mainbar/unknown_user_big.png",
        ":/icons/icons/dashboard_mainbar/unknown_user_small.png",
        ":icons/icons/toolbars/tavor_icon-page-richtext.png",
        ":icons/icons/toolbars/tavor_icon-page-richtext-disable.png",
        ":/icons/icons/toolbars/icon_issue_tools.png",
        ":/icons/icons/toolbars/tavor_icon-search-vitrin.png",
        ":/icons/icons/tool_popup_bar/tavor_color-marker-04-off.png",
        ":/icons/icons/index_panel/tavor_note-index-text.png",
        ":/icons/icons/index_panel/tavor_note-index-hyperlink.png",
        ":/icons/icons/index_panel/tavor_note-index-vocal.png",
        ":/icon/icons/index_panel/tavor_bookmark-black.png",
        ":/icons/icons/icon_new_release_dashboard.png",
        ":/icons/icons/icon_new_release_dashboard_2x.png",
        ":/icons/icons/media_player/media_player_play.png",
        ":/icons/icons/media_player/media_player_pause.png",
        ":/icons/icons/media_player/media_player_rewind.png",
        ":/icons/overlay_text/resize_left_right.png",
        ":/icons/overlay_text/resize_right_left.png",
        ":/icons/icon/icon-mac.png",
        ":/icons/macIcons.icns",
        ":/extras/icons/extra_content/small/icon-content-downloaded-full.png",
        ":/extras/icons/extra_content/small/icon-content-downloaded-half.png",
        ":/extras/icons/extra_content/small/icon-download.png",
        ":/extras/icons/extra_content/imgo_big.jpeg",
        ":/sync/icons/sync/cloud_synced.png",
        ":/sync/icons/sync/cloud_not-synced.png",
        ":/sync/icons/sync/cloud_syncing.gif",
        ":/sync/icons/sync/cloud_syncing_dashboard.gif",
        ":/archive/icons/archive/tavor_archive_selection.png",
        ":/archive/icons/archive/tavor_archive_selection_hover.png",
        ":/archive/icons/archive/tavor_archive_selection_active.png",
        ":/archive/icons/archive/tavor_archive_delete.png",
        ":/archive/icons/archive/tavor_archive_order.png",
        ":/archive/icons/archive/tavor_archive_filter.png",
        ":/images/splash.png",
        ":/images/images/bkg-menu.png",
        ":/images/images/bkg-dashboard.png",
        ":/images/images/calvise_credits.png",
        ":///toolsInfoHtml/toolsInfoHtml/vocalNote.html",
        ":///toolsInfoHtml/toolsInfoHtml/screenCapture.html",
        ":///toolsInfoHtml/toolsInfoHtml/hyperlink.html",
        ":///toolsInfoHtml/toolsInfoHtml/share.html",
        ":///toolsInfoHtml/toolsInfoHtml/textOverlay.html",
        ":/tts_tutorials/tts_tutorials/unknown/tutorial_error.png",
    };
    // The path is the row name as well, so the report of a failure names the file at once.
    for (const char *p : paths)
        QTest::newRow(p) << QString::fromLatin1(p);
    // Ten stems in three states make 30 button images. The empty state adds nothing: "bold" gives
    // "tavor_icon_font_bold.png", then "tavor_icon_font_bold_hover.png" and
    // "tavor_icon_font_bold_active.png".
    const char *stems[] = {"bold",          "italics",       "underline",  "subscript",    "superscript",
                           "bulleted_list", "numbered_list", "align_left", "align_center", "align_right"};
    for (const char *s : stems)
        for (const char *state : {"", "_hover", "_active"})
            QTest::newRow(qPrintable(QStringLiteral("notebook %1%2").arg(s, state)))
                << QStringLiteral(":/notebook/notebook/icons/tavor_icon_font_%1%2.png").arg(s, state);
    // Ten voices with the slides 0 to 4 make 50 rows. The voice fills both places marked %1, the
    // folder and the file name: "Paola-109" and 0 give "Paola-109/tutorial_Paola-109_00.png".
    const char *voices[] = {"Paola-109",   "Paola-1010",   "Aurelie-109",  "Aurelie-1010",  "Monica-109",
                            "Monica-1010", "Victoria-108", "Victoria-109", "Victoria-1010", "Silvia-108"};
    for (const char *v : voices)
        for (int n = 0; n <= 4; ++n)
            QTest::newRow(qPrintable(QStringLiteral("tutorial %1 %2").arg(v).arg(n)))
                << QStringLiteral(":/tts_tutorials/tts_tutorials/%1/tutorial_%1_0%2.png").arg(v).arg(n);
    // These addresses have three slashes after the colon, a form that Qt resolves like a single
    // one, see pathFormsNameOneFile().
    for (const char *id : {"dashboard", "books", "archive", "notebook", "notification"})
        QTest::newRow(id) << QStringLiteral(":///dashboardInfoHtml/dashboardInfoHtml/%1.html").arg(id);
}

void TestFoundationResources::namedResourcesExist()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    // An empty file opens without an error, so a size above zero is asked for as well.
    QVERIFY(f.size() > 0);
}

void TestFoundationResources::animationsPlay()
{
    for (const QString &p : {IconPaths::getWaitingAnimation(), IconPaths::getWaitingAnimationSmall(),
                             QStringLiteral(":/sync/icons/sync/cloud_syncing.gif"),
                             QStringLiteral(":/sync/icons/sync/cloud_syncing_dashboard.gif")}) {
        QMovie movie(p);
        // Fails when the file is missing, and also when Qt has no reader for the format, as
        // without its GIF plugin.
        QVERIFY2(movie.isValid(), qPrintable(p));
        // A still picture has one frame, and a format that cannot tell its frames gives 0; both
        // fail here.
        QVERIFY2(movie.frameCount() > 1, qPrintable(p));
        // One full round through the animation. The first jump lands on frame 0, so as many jumps
        // as there are frames decode each of them once, which finds a file that breaks off in the
        // middle.
        for (int i = 0; i < movie.frameCount(); ++i) {
            QVERIFY(movie.jumpToNextFrame());
            QVERIFY(!movie.currentImage().isNull());
        }
    }
}

void TestFoundationResources::iconSizes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // The height stays at 44 while each further digit adds 11 to the width: 44, 55, 66.
    QTest::newRow("badge 1") << IconPaths::getNotificationCountIcon(1) << QSize(44, 44);
    QTest::newRow("badge 2") << IconPaths::getNotificationCountIcon(2) << QSize(55, 44);
    QTest::newRow("badge 3") << IconPaths::getNotificationCountIcon(3) << QSize(66, 44);
    QTest::newRow("index tab") << IconPaths::getIndexNotesOnIcon() << QSize(40, 40);
    QTest::newRow("bookmark rows") << IconPaths::getBookmarkBlackIcon() << QSize(30, 30);
    QTest::newRow("note index") << IconPaths::getNoteIndexIcon("text", true) << QSize(20, 20);
    QTest::newRow("extra normal") << IconPaths::getExtraContentTypeIcon("video", QString()) << QSize(44, 44);
    QTest::newRow("vitrin") << IconPaths::getVitrinIcon("collapse", true) << QSize(18, 18);
    QTest::newRow("sync") << QStringLiteral(":/sync/icons/sync/cloud_synced.png") << QSize(100, 100);
    QTest::newRow("new release") << QStringLiteral(":/icons/icons/icon_new_release_dashboard.png") << QSize(26, 26);
    QTest::newRow("slide") << QStringLiteral(":/tts_tutorials/tts_tutorials/unknown/tutorial_error.png")
                           << QSize(800, 600);
}

void TestFoundationResources::iconSizes()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // QImageReader can take the size from the header without decoding the picture. For a file it
    // cannot read the size is invalid, so the comparison fails then too.
    QCOMPARE(QImageReader(path).size(), size);
}

// Every "qrc:" address in our own pages and style sheets names a file.
void TestFoundationResources::pageLinksResolve_data()
{
    QTest::addColumn<QString>("page");
    for (const char *p : {":/richtext/template.html", ":/richtext/richtext/retroversion/css/richTextStyle.css",
                          ":/epub/epub/Assets/css/ePub.css", ":/notebook/notebook/quillInit.js"})
        QTest::newRow(p) << QString::fromLatin1(p);
}

void TestFoundationResources::pageLinksResolve()
{
    QFETCH(QString, page);
    const QString text = QString::fromUtf8(readAll(page));
    // An unreadable page gives an empty text here, which must not be taken for a page without
    // links.
    QVERIFY(!text.isEmpty());
    // Captures from the slash up to a quote, a closing bracket, a question mark or white space.
    // From "url(qrc:/a/b.ttf)" it takes "/a/b.ttf", and a query behind the name is left out.
    QRegularExpression re(QStringLiteral("qrc:(/[^\"')?\\s]+)"));
    int count = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        // The captured part begins with a slash, so a colon before it turns the address into a
        // resource path: "/a/b.ttf" becomes ":/a/b.ttf".
        const QString path = QLatin1Char(':') + it.next().captured(1);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        ++count;
    }
    // Without a match the loop would have checked nothing and the row would still pass, for
    // instance after a change in how the pages write their addresses.
    QVERIFY(count > 0);
}

void TestFoundationResources::templatesHoldTheirPlaceholders()
{
    const QString article = QString::fromUtf8(readAll(QStringLiteral(":/richtext/template.html")));
    // Exactly one of each is asked for: with none a text would be lost, and with two it would
    // appear twice, since replace() fills each occurrence. The ids must be unique for
    // getElementById() to be clear.
    for (const char *p : {"%3$@", "%4$@", "%5$@", "%6$@", "%7$@", "id=\"richText\"", "id=\"issueLabel\"",
                          "id=\"articleTitle\"", "id=\"articleTeaser\"", "id=\"articleBody\"", "id=\"articleAuthor\""})
        QVERIFY2(article.count(QLatin1String(p)) == 1, p);

    const QString epub = QString::fromUtf8(readAll(QStringLiteral(":/epub/epub/Assets/WKEPubTemplate.html")));
    // In this template "%3$@" takes the whole chapter, whereas in the article template the same
    // mark takes the issue label.
    QCOMPARE(epub.count(QLatin1String("%3$@")), 1);
    // Every style sheet and script of the engine page is addressed below
    // the engine prefix, and each one is a file the installation copies.
    QRegularExpression link(QStringLiteral("(?:href|src)=\"%2\\$@/Assets/([^\"]+)\""));
    int links = 0;
    for (auto it = link.globalMatch(epub); it.hasNext();) {
        const QString rel = it.next().captured(1);
        QVERIFY2(QFile::exists(QStringLiteral(":/epub/epub/Assets/") + rel), qPrintable(rel));
        ++links;
    }
    // An exact number, so that a link written in another way, which the expression would pass
    // over, is noticed. Adding a script or style sheet to the template means changing it here.
    QCOMPARE(links, 7);

    const QString notebook = QString::fromUtf8(readAll(QStringLiteral(":/notebook/notebook/template.html")));
    // No slash stands between the placeholder and the file name, so the path put in must end in
    // one. copyNotebookEditorAssets() returns such a path.
    QVERIFY(notebook.contains(QLatin1String("file:///%%QUILL_BASE_PATH%%quill.js")));
    QVERIFY(notebook.contains(QLatin1String("file:///%%QUILL_BASE_PATH%%quillInit.js")));
    QVERIFY(notebook.contains(QLatin1String("<title>Quill Editor Demo</title>")));
}

void TestFoundationResources::mathJaxTypesetsAFormula()
{
    RecordingPage page;
    const QString formula =
        QStringLiteral("<p>Area: <math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>A</mi><mo>=</mo>"
                       "<mi>&#x3C0;</mi><msup><mi>r</mi><mn>2</mn></msup></math></p>");
    // The base address is a local folder, so relative addresses in the article are resolved there.
    QVERIFY(loadHtml(page, filledArticle(formula), QUrl::fromLocalFile(m_home.path() + "/")));
    // MathJax starts up on its own after the load, so the test polls. While window.MathJax is not
    // defined yet the expression is simply not true.
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "window.MathJax && MathJax.isReady === true").toBool(), 60000);
    // The function is queued behind the typesetting that is already waiting, so the flag turns
    // true only after that work is done. It is set to false first, so that the next line has a
    // defined value to read.
    js(page, "window.typesetDone = false; MathJax.Hub.Queue(function () { window.typesetDone = true; });");
    QTRY_VERIFY_WITH_TIMEOUT(js(page, "window.typesetDone").toBool(), 60000);
    // Accepts any of the three class names, so this check alone does not say which output was
    // used; the one at the end does.
    QVERIFY2(js(page, "document.querySelectorAll('.MathJax, .MathJax_Display, .MathJax_SVG').length").toInt() > 0,
             qPrintable(page.errors.join('\n')));
    // The formula was laid out with the TeX fonts, not left as source.
    QVERIFY(js(page, "MathJax.Hub.getAllJax().length").toInt() == 1);
    // Would fail if the page had MathJax draw SVG, which the class names accepted above allow.
    QCOMPARE(js(page, "MathJax.Hub.getAllJax()[0].outputJax").toString(), QStringLiteral("HTML-CSS"));
}

void TestFoundationResources::articleMarkersRoundTrip()
{
    RecordingPage page;
    const QString body =
        QStringLiteral("<p id=\"p1\">Hello brave new world</p><p id=\"p2\">Second <em id=\"e\">line</em> here</p>");
    QVERIFY(loadHtml(page, filledArticle(body), QUrl::fromLocalFile(m_home.path() + "/")));
    // Waits for both the marker functions and rangy's own start, since the steps below run at once
    // and do not wait again.
    QTRY_VERIFY(js(page, "typeof processSelection === 'function' && rangy.initialized").toBool());

    // Mark "brave" in yellow, then "cond" in red.
    js(page, selectScript("p1", 6, 11));
    // The selection from 6 to 11 is "brave", and no marker exists yet, so nothing is touched. The
    // page's answer is read as text, "0" or "1".
    QCOMPARE(js(page, "selectionIntersectsMarker()").toString(), QStringLiteral("0"));
    js(page, "processSelection(\"ffff00\");");
    // "Second " from 2 to 6 is "cond": the word begins in the middle, so a marker is not widened
    // to whole words.
    js(page, selectScript("p2", 2, 6));
    js(page, "processSelection(\"ef3939\");");
    // Each selection lies within one text node, so two markers give two highlighted elements.
    QCOMPARE(js(page, "document.getElementsByClassName('uiWebviewHighlight').length").toInt(), 2);

    // Takes the coloured elements out of the page but leaves the list of markers, which is why
    // both can still be serialized afterwards.
    js(page, "removeHighlights();");
    const QString stored = js(page, "serializeMarkers();").toString();
    const QJsonArray markers = QJsonDocument::fromJson(stored.toUtf8()).array();
    QCOMPARE(markers.size(), 2);
    QCOMPARE(markers.at(0).toObject().value("text").toString(), QStringLiteral("brave"));
    QCOMPARE(markers.at(0).toObject().value("color").toString(), QStringLiteral("ffff00"));
    QCOMPARE(markers.at(1).toObject().value("text").toString(), QStringLiteral("cond"));
    // Compact, with the keys in the stored order.
    QVERIFY2(stored.startsWith(QLatin1String("[{\"text\":\"brave\",\"ranges\":[\"")), qPrintable(stored));
    // Together with the check of the beginning, this fixes the order of the keys as text, ranges,
    // color.
    QVERIFY2(stored.endsWith(QLatin1String("],\"color\":\"ef3939\"}]")), qPrintable(stored));
    QCOMPARE(js(page, "document.getElementsByClassName('uiWebviewHighlight').length").toInt(), 0);

    // A fresh load of the same article shows the same highlights, also when
    // they are put back as soon as the load has finished.
    QVERIFY(loadHtml(page, filledArticle(body), QUrl::fromLocalFile(m_home.path() + "/")));
    // The stored text is put into a JavaScript string literal. Backslashes have to be doubled
    // first: in the other order, the backslash added before each quote would be doubled too and
    // the quote would end the literal.
    QString escaped = stored;
    escaped.replace("\\", "\\\\").replace("\"", "\\\"");
    js(page, "removeHighlights();");
    js(page, "deserializeMarkers(\"" + escaped + "\");");
    // Asked without polling, so deserializeMarkers() must have drawn the highlights by the time it
    // returns.
    QCOMPARE(js(page, "document.getElementsByClassName('uiWebviewHighlight').length").toInt(), 2);
    QCOMPARE(js(page, "document.getElementsByClassName('uiWebviewHighlight')[0].textContent").toString(),
             QStringLiteral("brave"));
    js(page, "removeHighlights();");
    // The text must come back character by character, not just with the same meaning, so that
    // loading and storing an article again leaves its list unchanged.
    QCOMPARE(js(page, "serializeMarkers();").toString(), stored);

    // A selection touching a marker removes it.
    js(page, "markerDrawAll();");
    // From the start of the paragraph into the first letter of "brave".
    js(page,
       "(function(){var r=document.createRange();r.setStart(document.getElementById('p1').firstChild,0);"
       "r.setEnd(document.getElementsByClassName('uiWebviewHighlight')[0].firstChild,1);"
       "var s=window.getSelection();s.removeAllRanges();s.addRange(r);})();");
    // Only the first letter of "brave" is inside the selection, and that already counts as
    // touching.
    QCOMPARE(js(page, "selectionIntersectsMarker()").toString(), QStringLiteral("1"));
    // Without a colour the call removes the touched marker as a whole and adds no new one, so only
    // "cond" is left.
    js(page, "processSelection();");
    js(page, "removeHighlights();");
    const QJsonArray left = QJsonDocument::fromJson(js(page, "serializeMarkers();").toString().toUtf8()).array();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.at(0).toObject().value("text").toString(), QStringLiteral("cond"));

    // A selection across an emphasis gives one range per text node.
    js(page, "markers = [];");
    // From offset 3 of "Second " through the emphasis to offset 3 of " here": "ond ", "line" and "
    // he", hence three ranges and the text "ond line he". It relies on the text around the former
    // marker being one node again: with a first node "Se" there would be no offset 3.
    js(page,
       "(function(){var p=document.getElementById('p2');var r=document.createRange();"
       "r.setStart(p.firstChild,3);r.setEnd(p.lastChild,3);"
       "var s=window.getSelection();s.removeAllRanges();s.addRange(r);})();");
    js(page, "processSelection(\"31db41\");");
    js(page, "removeHighlights();");
    const QJsonArray across = QJsonDocument::fromJson(js(page, "serializeMarkers();").toString().toUtf8()).array();
    QCOMPARE(across.size(), 1);
    QCOMPARE(across.at(0).toObject().value("ranges").toArray().size(), 3);
    QCOMPARE(across.at(0).toObject().value("text").toString(), QStringLiteral("ond line he"));

    // An article without markers is given an empty or no stored list: no
    // markers, and no error in the page. A call that throws gives no answer.
    for (const char *empty : {"\"\"", "", "null", "undefined", "\"[]\"", "\"null\"", "\"{}\""}) {
        // Puts two markers in place before each of the empty forms, so that the call under test
        // has something to clear and does not pass on a list that was empty anyway.
        js(page, "deserializeMarkers(\"" + escaped + "\");");
        QCOMPARE(js(page, "markers.length").toInt(), 2);
        // The form is inserted as source text: a quoted pair is an empty string, nothing at all is
        // a call without an argument. If the call throws, 'done' is never reached and the answer
        // is an empty string.
        QCOMPARE(js(page, QStringLiteral("deserializeMarkers(%1); 'done'").arg(QLatin1String(empty))).toString(),
                 QStringLiteral("done"));
        QVERIFY2(page.errors.isEmpty(), qPrintable(page.errors.join('\n')));
        // An empty form replaces the earlier list; it does not leave the two markers standing.
        QCOMPARE(js(page, "markers.length").toInt(), 0);
        QCOMPARE(js(page, "document.getElementsByClassName('uiWebviewHighlight').length").toInt(), 0);
    }
}

void TestFoundationResources::articlePageFontsAndFootnotes()
{
    RecordingPage page;
    // Holds one case for each feature: a footnote with text, a footnote whose target is empty, and
    // a picture in an image box.
    const QString body = QStringLiteral("<p>Text<sup href=\"#fn1\">1</sup> more.</p><p id=\"fn1\">The note text.</p>"
                                        "<p id=\"empty\"></p><p>Again<sup href=\"#empty\">2</sup></p>"
                                        "<div class=\"imageBox\"><img id=\"pic\" src=\"pic.png\"></div>");
    // The dialog sizes itself by the window, as in the reader's view.
    page.setViewportSize(QSize(800, 600));
    QVERIFY(loadHtml(page, filledArticle(body), QUrl::fromLocalFile(m_home.path() + "/")));
    QTRY_VERIFY(js(page, "typeof setFont === 'function' && typeof jQuery === 'function'").toBool());
    // The pages' families come from the resource tree, not from the system.
    for (const char *family : {"Helvetica", "EasyReading"}) {
        // Sets the same text at 40 pixels in the family under test and in one that does not exist,
        // which falls back to the default font. Different widths show that the family was found.
        // On the second pass of the loop the two elements are reused, not added again.
        js(page,
           QStringLiteral("(function(){var p=document.getElementById('probe')||document.createElement('span');"
                          "p.id='probe';p.style.fontFamily='%1';p.style.fontSize='40px';"
                          "p.textContent='Wimbledon illusion 0123';document.body.appendChild(p);"
                          "var q=document.getElementById('fallback')||document.createElement('span');"
                          "q.id='fallback';q.style.fontFamily='NoSuchFontFamily';q.style.fontSize='40px';"
                          "q.textContent=p.textContent;document.body.appendChild(q);})();")
               .arg(QLatin1String(family)));
        // A web font is loaded only once some text uses it, and the text is laid out again when it
        // arrives, so the widths are polled.
        QTRY_VERIFY2(
            js(page, "document.getElementById('probe').offsetWidth != document.getElementById('fallback').offsetWidth")
                .toBool(),
            family);
    }
    // A footnote with text gets a bubble anchor and is hidden; one without
    // text stays as it is.
    QTRY_COMPARE(js(page, "document.querySelectorAll('a.footnoteAnchor').length").toInt(), 1);
    // The note's paragraph is hidden in the page, and its text is then read from the bubble.
    QCOMPARE(js(page, "jQuery('#fn1').is(':visible')").toBool(), false);
    // jQuery's trigger() runs the bound handlers directly, so no mouse event and no visible window
    // are needed.
    js(page, "jQuery('a.footnoteAnchor').trigger('click');");
    QTRY_VERIFY(js(page, "jQuery('#tiptip_holder').is(':visible')").toBool());
    QCOMPARE(js(page, "jQuery('#tiptip_content').text()").toString(), QStringLiteral("The note text."));
    // Pictures of image boxes open in a dialog holding a hidden copy.
    QCOMPARE(js(page, "document.getElementById('pic').parentNode.tagName").toString(), QStringLiteral("A"));
    // One picture and so one copy; the picture in the article itself is not inside a dialog
    // element.
    QCOMPARE(js(page, "document.querySelectorAll('[role=dialog] img').length").toInt(), 1);
    js(page, "jQuery('#pic').parent().trigger('click');");
    QTRY_VERIFY(js(page, "jQuery('#colorbox').is(':visible')").toBool());
    // Comes last, so that errors from the clicks are caught as well as those from the load.
    QVERIFY2(page.errors.isEmpty(), qPrintable(page.errors.join('\n')));
}

void TestFoundationResources::articleReadAloudPlaceholder()
{
    RecordingPage page;
    const QString body = QStringLiteral("<p id=\"p1\">One two three four</p>");
    QVERIFY(loadHtml(page, filledArticle(body), QUrl::fromLocalFile(m_home.path() + "/")));
    QTRY_VERIFY(js(page, "typeof getAllHtmlWithPlaceholder === 'function' && rangy.initialized").toBool());
    // Nothing is selected yet, and the answer is then an empty JSON object and not an empty
    // string.
    QCOMPARE(js(page, "getAllHtmlWithPlaceholder()").toString(), QStringLiteral("{}"));
    // "One two three four" from 4 to 7 is "two".
    js(page, selectScript("p1", 4, 7));
    // The placeholder is put in at the start of the selection and taken out again. Counting the
    // nodes before and after shows whether the call leaves the paragraph split into pieces.
    const int nodesBefore = js(page, "document.getElementById('p1').childNodes.length").toInt();
    const QJsonObject o = QJsonDocument::fromJson(js(page, "getAllHtmlWithPlaceholder()").toString().toUtf8()).object();
    QCOMPARE(o.value("marker").toString(), QStringLiteral("##@@##"));
    // The marker stands directly before the first selected letter, so the reader of the text can
    // tell where to begin.
    QCOMPARE(o.value("html").toString(), QStringLiteral("<p id=\"p1\">One ##@@##two three four</p>"));
    QCOMPARE(js(page, "document.getElementById('p1').childNodes.length").toInt(), nodesBefore);
    // The selection has outlived the call above, although the page was changed and restored in
    // between.
    QCOMPARE(js(page, "getSelectedHtml()").toString(), QStringLiteral("two"));
    // The whole text comes back without the placeholder, so nothing of it has stayed in the page.
    QCOMPARE(js(page, "getAllHtml()").toString(), QStringLiteral("<p id=\"p1\">One two three four</p>"));
}

void TestFoundationResources::epubPageEngineRuns()
{
    // This path has no slash at its end, unlike that of the notebook. It fits the template, where
    // "/Assets/" follows the placeholder.
    const QString engine = FileManager::copyEpubEngineAssets();
    QByteArray page = readAll(QStringLiteral(":/epub/epub/Assets/WKEPubTemplate.html"));
    // Filled before the chapter goes in, so a "%2$@" in the text of a chapter would be left alone.
    page.replace("%2$@", "file:///" + engine.toUtf8());
    const QByteArray xhtml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><html "
        "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>c1</title></head>"
        "<body><h1>Chapter</h1><p>Some text of the chapter.</p><p id=\"note3\">A note.</p></body></html>";
    // The chapter goes in as a complete document with its own XML declaration, head and body, and
    // the page has to cope with that nesting.
    page.replace("%3$@", xhtml);
    const QString twin = m_home.path() + "/chapter1.html";
    QFile f(twin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(page);
    // Closing writes out what is still buffered, so the page is loaded with its full content.
    f.close();

    RecordingPage web;
    // There is no view to give the page a size, so it is set here, before the load that lays it
    // out.
    web.setViewportSize(QSize(800, 600));
    QVERIFY(loadUrl(web, QUrl::fromLocalFile(twin)));
    // The page calls alert() when it is set up, and RecordingPage keeps the text. The checks below
    // need this point, not just the end of the load.
    QTRY_VERIFY(web.alerts.contains(QStringLiteral("documentIsReady")));
    // The plugins come from the files in the user's folder, so this also shows that the addresses
    // put into the template lead there.
    QVERIFY(js(web,
               "typeof jQuery === 'function' && typeof jQuery.fn.tipTip === 'function'"
               " && typeof jQuery.colorbox === 'function'")
                .toBool());
    QVERIFY(js(web, "isFirstPage()").toBool());
    js(web, "setFont('EasyReading');");
    // The class is set on the paragraph itself, not only on the body.
    QVERIFY(js(web, "document.getElementById('note3').classList.contains('EasyReading')").toBool());
    // The EasyReading web font of the resource tree reaches the page.
    js(web,
       "(function(){for (var k = 0; k < 2; ++k) { var s = document.createElement('span');"
       "s.id = k ? 'fontProbe' : 'fallbackProbe';"
       "s.style.fontFamily = k ? 'EasyReading' : 'NoSuchFontFamily';"
       "s.style.fontSize = '40px'; s.textContent = 'Wimbledon illusion 0123';"
       "document.body.appendChild(s); }})();");
    // Polled because the font arrives after the text that asks for it. The width must differ from
    // that of a family that does not exist.
    QTRY_VERIFY(js(web,
                   "document.getElementById('fontProbe').offsetWidth"
                   " != document.getElementById('fallbackProbe').offsetWidth")
                    .toBool());
    js(web, "setNightFont();");
    QVERIFY(js(web, "document.body.classList.contains('night')").toBool());
    // Elements without an id were numbered.
    QVERIFY(!js(web, "document.getElementsByTagName('h1')[0].id").toString().isEmpty());
    // Checked at the end, so that it covers the load and the calls made since.
    QVERIFY2(web.errors.isEmpty(), qPrintable(web.errors.join('\n')));
}

void TestFoundationResources::notebookEditorRuns()
{
    const QString folder = FileManager::copyNotebookEditorAssets();
    // The template is installed under the name "index.html", with its placeholder still in it.
    QString html = QString::fromUtf8(readAll(folder + "index.html"));
    QVERIFY(!html.isEmpty());
    // The folder ends in a slash, as the template needs, since the file names follow the
    // placeholder directly.
    html.replace(QStringLiteral("%%QUILL_BASE_PATH%%"), folder);
    RecordingPage page;
    QVERIFY(loadHtml(page, html, QUrl::fromLocalFile(m_home.path() + "/")));
    // "editor" is created by the page's own script, so its type shows that the script has run and
    // not only that it was found.
    QTRY_VERIFY(js(page, "typeof editor === 'object' && typeof getImgsSrcList === 'function'").toBool());
    js(page, "setHTML('<div>Hello</div>');");
    // Only the word is looked for, since the editor may wrap it in markup of its own.
    QVERIFY(js(page, "getHTML()").toString().contains(QLatin1String("Hello")));
    // Three images with two file names and three content ids, one of them empty, so that the two
    // lists below differ in length.
    js(page,
       "addImage('text_note.png', 0, 'abc', true, 'IMG_1'); addImage('SC_1.png', 0, '', false, 'IMG_2');"
       "addImage('text_note.png', 0, 'abd', false, 'IMG_3');");
    // Each file is named once although text_note.png was added twice, and the names are in
    // ascending order, not in the order of adding.
    QCOMPARE(js(page, "getImgsSrcList()").toString(),
             QStringLiteral("{\"img_list\":[\"SC_1.png\",\"text_note.png\"]}"));
    // The image without a content id is in the list with an empty string, which sorts first.
    QCOMPARE(js(page, "getImgsContentIDList()").toString(),
             QStringLiteral("{\"contentID_list\":[\"\",\"abc\",\"abd\"]}"));
    // Superscript clears subscript.
    js(page,
       "setHTML('<div>x2</div>'); editor.formatText(1, 2, 'subscript', true);"
       "editor.formatText(1, 2, 'superscript', true);");
    // The range 1 to 2 of "x2" is the "2". Both formats were set on it one after the other, and
    // only the later one may be left.
    const QString sup = js(page, "getHTML()").toString();
    QVERIFY2(sup.contains(QLatin1String("<sup>")) && !sup.contains(QLatin1String("<sub>")), qPrintable(sup));
    // The text is a single line, so an empty range at its start gives the formats of one line.
    QCOMPARE(js(page, "editor.getLineFormats({start: 0, end: 0}).length").toInt(), 1);
    QVERIFY2(page.errors.isEmpty(), qPrintable(page.errors.join('\n')));
}

void TestFoundationResources::epubAssetsInstalledOnce()
{
    // A name that no earlier case has used, so the folder is not there yet and the installation
    // really takes place.
    UserTestAccess::setUsername(QStringLiteral("reader2"));
    const QString engine = FileManager::copyEpubEngineAssets();
    QCOMPARE(engine, userFolder() + "epubengine");
    const char *files[] = {"WKEPubTemplate.html",
                           "css/ePub.css",
                           "css/main.css",
                           "css/tipTip.css",
                           "scripts/jquery-1.7.2.min.js",
                           "scripts/jquery.tipTip.js",
                           "scripts/colorbox/close.png",
                           "scripts/colorbox/colorbox.css",
                           "scripts/colorbox/colorbox.jquery.json",
                           "scripts/colorbox/jquery.colorbox-min.js"};
    for (const char *f : files) {
        const QString target = engine + "/Assets/" + f;
        QVERIFY2(QFile::exists(target), f);
        // Compared byte by byte: the files are copied as they are, and the template keeps its
        // placeholders.
        QCOMPARE(readAll(target), readAll(QStringLiteral(":/epub/epub/Assets/") + f));
        // Files in the resource tree are read-only, and a plain QFile::copy() carries that over,
        // so the installation has to make its copies writable.
        QVERIFY(QFileInfo(target).isWritable());
    }
    int count = 0;
    // Counts the files only, at any depth; folders are not included.
    for (QDirIterator it(engine, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++count;
    // Together with the loop above this says that nothing beyond the ten files is installed.
    QCOMPARE(count, 10);
    // Like everything in the data folder, the user's alone.
    QCOMPARE(widerThanOwner(engine), QStringList());

    // A second call changes nothing: an edited file stays, a removed one is
    // not restored.
    QFile edit(engine + "/Assets/css/main.css");
    // Truncate drops the old content, so the file afterwards holds the edit and nothing else.
    QVERIFY(edit.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edit.write("/* edited */");
    edit.close();
    QVERIFY(QFile::remove(engine + "/Assets/css/tipTip.css"));
    // The folder itself decides whether an installation is needed. Its files are not compared with
    // the resources, so a changed resource does not reach a folder that is already there.
    QCOMPARE(FileManager::copyEpubEngineAssets(), engine);
    QCOMPARE(readAll(engine + "/Assets/css/main.css"), QByteArray("/* edited */"));
    QVERIFY(!QFile::exists(engine + "/Assets/css/tipTip.css"));
}

void TestFoundationResources::notebookAssetsInstalledOnce()
{
    UserTestAccess::setUsername(QStringLiteral("reader3"));
    const QString editor = FileManager::copyNotebookEditorAssets();
    // The slash at the end is part of the result, unlike with the chapter engine. Callers append
    // file names and fill the placeholder with it as it is.
    QCOMPARE(editor, userFolder() + "notebook/");
    // The one file that gets another name. It equals the template exactly, so the base path is not
    // filled in on disk but by whoever loads the page.
    QCOMPARE(readAll(editor + "index.html"), readAll(QStringLiteral(":/notebook/notebook/template.html")));
    QCOMPARE(readAll(editor + "quill.js"), readAll(QStringLiteral(":/notebook/notebook/quill.js")));
    QCOMPARE(readAll(editor + "quillInit.js"), readAll(QStringLiteral(":/notebook/notebook/quillInit.js")));
    QCOMPARE(readAll(editor + "themes/quill.snow.css"),
             readAll(QStringLiteral(":/notebook/notebook/themes/quill.snow.css")));
    QCOMPARE(widerThanOwner(editor), QStringList());
    // The editor script is a file the page needs, and even that does not bring about a second
    // installation.
    QVERIFY(QFile::remove(editor + "quill.js"));
    QCOMPARE(FileManager::copyNotebookEditorAssets(), editor);
    QVERIFY(!QFile::exists(editor + "quill.js"));
}

// An empty folder already counts as installed: the calls give the usual paths and put nothing into
// it.
void TestFoundationResources::existingFolderIsLeftAlone()
{
    UserTestAccess::setUsername(QStringLiteral("reader4"));
    // Made before the first copy call, so each call finds its folder present.
    QVERIFY(QDir().mkpath(userFolder() + "epubengine"));
    QVERIFY(QDir().mkpath(userFolder() + "notebook"));
    QCOMPARE(FileManager::copyEpubEngineAssets(), userFolder() + "epubengine");
    QCOMPARE(FileManager::copyNotebookEditorAssets(), userFolder() + "notebook/");
    QVERIFY(QDir(userFolder() + "epubengine").isEmpty());
    QVERIFY(QDir(userFolder() + "notebook").isEmpty());
}

void TestFoundationResources::unwritableUserFolderStillGivesPaths_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("readOnly"); // otherwise a file stands where the user folder must be
    // The two rows use different names, so nothing left by one can affect the other.
    QTest::newRow("a file in the user folder's place") << "reader6" << false;
    QTest::newRow("read-only user folder") << "reader5" << true;
}

// A user folder that cannot be written still gives the paths, and nothing
// is installed in it.
void TestFoundationResources::unwritableUserFolderStillGivesPaths()
{
    QFETCH(QString, user);
    QFETCH(bool, readOnly);
    // No user is set while the obstacle is put in place. Asking for the user folder can create it,
    // and with this name set it might be there before the file or the locked folder.
    UserTestAccess::setUsername(QString());
    const QString locked = FileManager::getAppFolder() + user + "/";
    if (readOnly) {
        QVERIFY(QDir().mkpath(locked));
        // Reading and entering stay allowed, but no new entry can be made in the folder.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Root may write whatever the mode says. The folder gets its write permission back before
        // the skip, because QSKIP leaves the function at once.
        if (QFileInfo(locked).isWritable()) {
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("file modes do not hold for root; the file in the folder's place stands for it");
        }
    } else {
        // The path is without the slash at the end, so it names a file. No folder of the same name
        // can be created beside it.
        QFile f(FileManager::getAppFolder() + user);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
    }
    UserTestAccess::setUsername(user);
    // The path is given although the folder cannot be used, and no error is reported through it.
    QCOMPARE(userFolder(), locked);
    const QString engine = FileManager::copyEpubEngineAssets();
    const QString editor = FileManager::copyNotebookEditorAssets();
    // What was found is only noted here. The obstacle is cleared away before the checks on the
    // copies, since a failing check leaves the function and would keep the locked folder in the
    // temporary home.
    const bool engineWritten = QFileInfo::exists(locked + "epubengine");
    const bool editorWritten = QFileInfo::exists(locked + "notebook");
    if (readOnly)
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    else
        QVERIFY(QFile::remove(FileManager::getAppFolder() + user));
    QCOMPARE(engine, locked + "epubengine");
    QCOMPARE(editor, locked + "notebook/");
    QVERIFY(!engineWritten);
    QVERIFY(!editorWritten);
}

// Without a user the assets are installed directly in the data folder.
void TestFoundationResources::assetsLandInDataRootWithoutUser()
{
    UserTestAccess::setUsername(QString());
    const QString root = FileManager::getAppFolder();
    // The user folder is then the data folder with one more slash, so the path may hold a double
    // slash. cleanPath() on both sides removes it, along with the slash at the end of the notebook
    // path.
    QCOMPARE(QDir::cleanPath(FileManager::copyEpubEngineAssets()), QDir::cleanPath(root + "epubengine"));
    QVERIFY(QFile::exists(root + "epubengine/Assets/WKEPubTemplate.html"));
    QCOMPARE(QDir::cleanPath(FileManager::copyNotebookEditorAssets()), QDir::cleanPath(root + "notebook"));
    QVERIFY(QFile::exists(root + "notebook/index.html"));
    // Puts back the name from initTestCase(), so that a case added after this one starts with it.
    UserTestAccess::setUsername(QStringLiteral("student1"));
}

APP_TEST_CLASS(TestFoundationResources)
APP_TEST_MAIN()

#include "tst_foundation_resources.moc"
