/*
 * Checks the addresses and the key of the edition, the layout of the data folder, what the
 * removing calls delete and keep, the path checks, whole-file writing and script literals. The
 * tests work on real files in a temporary home, which initTestCase() must set before the first
 * path is asked for. Expected paths are spelled out from root, so a change of layout shows up as a
 * failed comparison. The user name and the loaded edition are shared by the tests: init() resets
 * the name, but an edition loaded by one test stays for the next. Qt Test runs the slots in the
 * order they are declared, and editionUrls() needs the hosts that cryptoKeyMadeOnceAndPrivate()
 * later replaces.
 */
#include "foundation/constants.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/jsstring.h"
#include "foundation/pagenumber.h"
#include "foundation/pathguard.h"
#include "foundation/wholefile.h"
#include "testsupport/testsupport.h"
#include "testsupport_user.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

class TestFoundationPaths : public QObject
{
    Q_OBJECT

    // The home of this program's tests: the test classes that run after
    // this one use it too, so it is removed at exit, not with this object.
    static QTemporaryDir &sharedHome()
    {
        // Created on the first call and destroyed at normal program exit, when its destructor
        // deletes the folder.
        static QTemporaryDir dir;
        return dir;
    }
    QTemporaryDir &home = sharedHome();
    // Ends in a slash, so names are appended directly; it is empty until initTestCase() has run.
    QString root;

    // Makes the missing parent folders and replaces earlier content; without a second argument the
    // file is left with 0 bytes. A failing QVERIFY here marks the test as failed but returns only
    // from this helper, so the calling test runs on. The file is flushed and closed when f goes
    // out of scope.
    static void touch(const QString &path, const QByteArray &content = QByteArray())
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // QDir::homePath() reads HOME, so this has to come before any call that works out a data
        // path; otherwise the tests would write into the real home folder.
        qputenv("HOME", home.path().toUtf8());
        root = home.path() + "/DURONA/files/";
        // Some hosts carry a port and some do not, so the expected addresses also show that the
        // port is kept. Names under .test are reserved for testing and belong to no real host.
        EditionConfig::loadForTests(QJsonObject{{"CONTENT_SERVER_HOST", "content.test:81"},
                                                {"CM_SERVER_HOST", "cm.test"},
                                                {"CLASS_PLATFORM_HOST", "class.test"},
                                                {"SEARCH_SERVICE_HOST", "search.test"},
                                                {"EDITION_SITE_HOST", "site.test:8443"},
                                                {"UPDATE_SERVER_HOST", "update.test:8443"}});
    }

    // Tests that need a user set one after this; the others see the layout from before a login.
    void init() { UserTestAccess::setUsername(QString()); }

    void editionUrls()
    {
        QCOMPARE(EditionConfig::getWebserviceBaseUrl(), QString("http://content.test:81/CarantaWS/"));
        // The update answer names the download address: it comes over TLS.
        QCOMPARE(EditionConfig::getUpdateServerUrl(), QString("https://update.test:8443"));
        // Joined here from its parts, so the comparison covers the slashes between them. The
        // expected text holds the version, and a new value from getAppVersion() has to be entered
        // here too.
        const QString versionCheck = EditionConfig::getUpdateServerUrl() + "/" + EditionConfig::getVersionCheckPath()
            + "/?version=" + EditionConfig::getAppVersion() + "&platform=osx";
        QCOMPARE(versionCheck, QString("https://update.test:8443/versioncheck/?version=2.5.8&platform=osx"));
        QCOMPARE(EditionConfig::getNewActivityUrl(),
                 QString("http://cm.test/cm/widget/newActivity?id_res_type=100808&"));
        QCOMPARE(EditionConfig::getPinsManagementUrl(),
                 QString("http://class.test/sibrelo/servizi/login_and_insert_item.jsp"));
        QCOMPARE(EditionConfig::getTtsSlowSpeed(), QString("50"));
        QCOMPARE(EditionConfig::getTtsNormalSpeed(), QString("100"));
        QCOMPARE(EditionConfig::getTtsFastSpeed(), QString("125"));
        QCOMPARE(EditionConfig::getTtsSystemMenuCommand(), QString("open \"macos_tts_system_menu_launch.app\""));

        QCOMPARE(CM_BASE_URL, QString("http://cm.test/cm/"));
        QCOMPARE(SEARCH_BASE_URL, QString("http://search.test"));
        QCOMPARE(SEARCH_SUGGESTIONS_URL, QString("http://search.test/index.php/search/suggestions/"));
        QCOMPARE(PUBLISHER_TOOL_LIST_URL.arg("42"),
                 QString("http://cm.test/cm/resources/list?id_utente=42&app_type_name=PUBLIMO"));
        QCOMPARE(WEBVIEW_REDIRECT_URL.arg("tok", "it"),
                 QString("https://site.test:8443/webservices/trovel/webviewredirect/index.php?token=tok&lang=it"));
        // The arguments fill the markers in order: 7, ZEFIRA and abc become path parts, 100801 and
        // true become values of the query. CM_BASE_URL ends in a slash, so the path must not begin
        // with one.
        QCOMPARE(CM_BASE_URL + CM_RESOURCE_UPLOAD_PATH.arg("7", "ZEFIRA", "abc", "100801", "true"),
                 QString("http://cm.test/cm/resources/7/ZEFIRA/abc?id_res_type=100801&overwrite=true"));
        // The background is white at 179 of 255, about 70 percent opaque; the text is fully opaque
        // black. rgb() always reports an opaque alpha in its top byte, so the mask 0xFFFFFF leaves
        // only the colour to compare.
        const QColor bg(OVERLAY_TEXT_BG_COLOR), fg(OVERLAY_TEXT_FONT_COLOR);
        QCOMPARE(bg.alpha(), 179);
        QCOMPARE(bg.rgb() & 0xFFFFFF, 0xFFFFFFu);
        QCOMPARE(fg.alpha(), 255);
        QCOMPARE(fg.rgb() & 0xFFFFFF, 0u);
    }

    void languageCode_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("code");
        QTest::newRow("it_IT") << "it_IT"
                               << "it";
        // The language alone does not decide: Italian as used in Switzerland gets the English
        // code, and only it_IT among these rows gives "it".
        QTest::newRow("it_CH") << "it_CH"
                               << "en";
        QTest::newRow("en_US") << "en_US"
                               << "en";
    }
    void languageCode()
    {
        QFETCH(QString, locale);
        QFETCH(QString, code);
        // A default-constructed QLocale copies the current default, which is put back at the end
        // because it holds for the whole process.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(EditionConfig::getLanguageCode(), code);
        QLocale::setDefault(saved);
    }

    // Relies on the edition of initTestCase() naming no key: the first call then has to produce
    // one and keep it in a file below root.
    void cryptoKeyMadeOnceAndPrivate()
    {
        const QByteArray key = EditionConfig::getCryptoKey();
        QCOMPARE(key.size(), 16);
        QCOMPARE(EditionConfig::getCryptoKey(), key);
        const QFileInfo keyFile(root + ".credentials.key");
        QVERIFY(keyFile.exists());
        // The mask picks out the read and write bits of group and others; 0 means that none of the
        // four is set.
        QCOMPARE(int(keyFile.permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                        | QFileDevice::WriteOther)),
                 0);
        // A new run of the same installation reads the same key.
        EditionConfig::loadForTests(QJsonObject{{"CM_SERVER_HOST", "cm.test"}});
        QCOMPARE(EditionConfig::getCryptoKey(), key);
        // A key given by the edition wins.
        EditionConfig::loadForTests(QJsonObject{{"CREDENTIALS_KEY", "Abcdefgh12345678"}});
        // The text is used as its plain bytes, 16 characters for 16 bytes. This edition stays
        // loaded for the tests that follow.
        QCOMPARE(EditionConfig::getCryptoKey(), QByteArray("Abcdefgh12345678"));
    }

    // Page numbers are padded with zeros to at least four digits and never cut: 7 gives "0007",
    // 12345 stays whole. The names of page and thumbnail files are built with the same widths, so
    // a change here would miss files already stored.
    void pageNumbers_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("text");
        QTest::newRow("7") << 7 << "0007";
        QTest::newRow("12") << 12 << "0012";
        QTest::newRow("1234") << 1234 << "1234";
        QTest::newRow("12345") << 12345 << "12345";
        QTest::newRow("0") << 0 << "0000";
    }
    void pageNumbers()
    {
        QFETCH(int, page);
        QFETCH(QString, text);
        QCOMPARE(formatPageNumber(page), text);
    }

    void rootAndUserFolders()
    {
        QCOMPARE(FileManager::getAppFolder(), root);
        QVERIFY(QDir(root).exists());
        // cleanPath() takes off the final slash so that the entry looked up is the folder itself.
        const auto perms = QFileInfo(QDir::cleanPath(root)).permissions();
        QVERIFY(!(perms & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::ExeOther)));
        // Before a login the per-user files lie in the root.
        QCOMPARE(FileManager::getUserFolder(), root + "/");
        QCOMPARE(FileManager::getCatalogDbPath(), root + "/catalog/catalog.sqlite");
        // The settings lie in the root and not under a user; the same holds for the device id
        // below.
        QCOMPARE(FileManager::getConfigDbPath(), root + "DURONAConfig.sqlite");
        UserTestAccess::setUsername("mario.rossi");
        QCOMPARE(FileManager::getUserFolder(), root + "mario.rossi/");
        QCOMPARE(FileManager::getCatalogDbPath(), root + "mario.rossi/catalog/catalog.sqlite");
        QCOMPARE(FileManager::getTempCatalogDbPath(), root + "mario.rossi/catalog/temp_catalog.sqlite");
        QCOMPARE(FileManager::getArchiveDbPath(), root + "mario.rossi/archive/archiveDb.sqlite");
        QCOMPARE(FileManager::getTrackingDbPath(), root + "mario.rossi/tracking/trackingDb.sqlite");
        QCOMPARE(FileManager::getQuizorasDbPath(), root + "mario.rossi/quizoras/tests.sqlite");
        QCOMPARE(FileManager::getTabContentsDbPath(), root + "mario.rossi/tabcontents/tabsContentsDb.sqlite");
        QCOMPARE(FileManager::getNotebooksTmpFolder(), root + "mario.rossi/cm/notebooks/tmp/");
        QCOMPARE(FileManager::getCatalogThumbPath("X1"), root + "mario.rossi/catalog/thumbs/X1.jpg");
        QCOMPARE(FileManager::getCatalogCoverPath("X1"), root + "mario.rossi/catalog/covers/X1.jpg");
        QCOMPARE(FileManager::getEpubFolder("B1"), root + "mario.rossi/issues/EPUB_B1/");
        QCOMPARE(FileManager::getUserIdFilePath(), root + "mario.rossi/uid.dat");
        QCOMPARE(FileManager::getDeviceIdFileName(), QString("devid.dat"));
        QCOMPARE(FileManager::getDeviceIdFilePath(), root + "devid.dat");
        QCOMPARE(FileManager::getUnpackingFolder(), root + "mario.rossi/.unpacking/");
        // Getters that create their folders do; the catalogue folder is left to the downloader.
        QVERIFY(QDir(root + "mario.rossi/archive").exists());
        QVERIFY(QDir(root + "mario.rossi/cm/notebooks/tmp").exists());
        // The path of the catalogue database was asked for above, so this shows that asking does
        // not create the folder.
        QVERIFY(!QDir(root + "mario.rossi/catalog").exists());
    }

    void issueFolder()
    {
        UserTestAccess::setUsername("anna");
        const QString f = root + "anna/issues/X/";
        // The plain, the download and the data folder of an issue are one and the same place.
        QCOMPARE(FileManager::getIssueFolder("X"), f);
        QCOMPARE(FileManager::getIssueDownloadFolder("X"), f);
        QCOMPARE(FileManager::getIssueDataFolder("X"), f);
        // The marker is a hidden file named with a dot and the issue code; its presence is what
        // isIssueInstalled() reports.
        QCOMPARE(FileManager::getIssueInstalledMarkerPath("X"), f + ".X");
        QCOMPARE(FileManager::getPageFilePath("X", 7), f + "pdf/0007.pdf");
        QCOMPARE(FileManager::getPageThumbPath("X", 12345), f + "thumbs/12345.jpg");
        QCOMPARE(FileManager::getIssueLocalDbPath("X"), f + "X_local.sqlite");
        QCOMPARE(FileManager::getIssueTermsDbPath("X"), f + "terms.sqlite");
        QCOMPARE(FileManager::getIssueExtrasDbPath("X"), f + "extras.sqlite");
        QCOMPARE(FileManager::getIssueExtrasIconsFolder("X"), f + "extras/icons/");
        QCOMPARE(FileManager::getArticleFilePath("X", "a1.html"), f + "articles/a1.html");
        QCOMPARE(FileManager::getPagesZipName(), QString("pdf.zip"));
        // None of the getters above may create the folder. The check has to stand before
        // getScreenCapturesFolder(), which does create it.
        QVERIFY(!QDir(f).exists());
        QVERIFY(!FileManager::isIssueInstalled("X"));
        // With no marker there is no time to give, and the answer is an invalid QDateTime rather
        // than an early date.
        QVERIFY(!FileManager::getIssueMarkerLastModified("X").isValid());
        QCOMPARE(FileManager::getScreenCapturesFolder("X"), f + "screenCaptures/");
        QVERIFY(QDir(f + "screenCaptures").exists());
    }

    void unsafeNamesStayInside_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dotdot") << "..";
        QTest::newRow("slash") << "../../x";
        // On this platform a backslash is an ordinary character in a file name, yet it is refused
        // like a slash.
        QTest::newRow("backslash") << "a\\b";
        // Put together from pieces because a plain literal would end at the zero. System calls end
        // a path there as well, so the name checked and the name opened would differ.
        QTest::newRow("nul") << QString("a") + QChar(0) + "b";
    }
    void unsafeNamesStayInside()
    {
        QFETCH(QString, code);
        UserTestAccess::setUsername("anna");
        // Two files that a wrongly joined code would reach: "" would name the issues folder itself
        // and ".." the folder of the user, so a removing call would take one or both of them.
        touch(root + "anna/issues/keep/pdf/0001.pdf", "x");
        touch(root + "anna/keep.txt", "x");
        QVERIFY(FileManager::getIssueFolder(code).isEmpty());
        QVERIFY(FileManager::getPageFilePath(code, 1).isEmpty());
        QVERIFY(FileManager::getIssueLocalDbPath(code).isEmpty());
        QVERIFY(FileManager::getEpubFolder(code).isEmpty());
        QVERIFY(!FileManager::isIssueInstalled(code));
        // With a refused code each of these calls must do nothing at all; the two files are looked
        // for afterwards.
        FileManager::removeIssueContents(code);
        FileManager::resetIssueFolder(code);
        FileManager::removeEpub(code);
        FileManager::removeIssueDescriptor(code);
        FileManager::removeIssueLocalDb(code);
        QVERIFY(QFile::exists(root + "anna/issues/keep/pdf/0001.pdf"));
        QVERIFY(QFile::exists(root + "anna/keep.txt"));
        // File names from the data may not leave the articles folder.
        QVERIFY(FileManager::getArticleFilePath("keep", "../../keep.txt").isEmpty());
        QVERIFY(FileManager::getArticleFilePath("keep", "/etc/passwd").isEmpty());
    }

    void unsafeUserNameUsesRoot()
    {
        // A name that would climb out is treated as no name, so the result is the same "files//"
        // as before a login. Joined as it stands it would have led to DURONA/evil, beside the
        // files folder.
        UserTestAccess::setUsername("../evil");
        QCOMPARE(FileManager::getUserFolder(), root + "/");
        QVERIFY(!QDir(home.path() + "/DURONA/evil").exists());
    }

    void removeIssueContentsKeepsUserData()
    {
        UserTestAccess::setUsername("anna");
        const QString f = root + "anna/issues/R/";
        // One file from each thing that goes: pages, extras with their database and archive,
        // thumbnails and tools.
        const QStringList removed = {"pdf/0001.pdf", "extras/a.mp4",    "extras.sqlite",
                                     "extras.zip",   "thumbs/0001.jpg", "tools/tools.json"};
        // "other.txt" is a name the code does not know. That it stays shows the removal works from
        // a list of names and does not clear the folder.
        const QStringList kept = {"issue.sqlite",
                                  "terms.sqlite",
                                  "index.json",
                                  "R_local.sqlite",
                                  "articles/a.html",
                                  "vocalNotes/vocalNote_1.mp3",
                                  "screenCaptures/SC_1.png",
                                  ".R",
                                  "other.txt"};
        for (const QString &p : removed + kept)
            touch(f + p);
        QVERIFY(FileManager::issueToolsJsonExists("R"));
        FileManager::removeIssueContents("R");
        for (const QString &p : removed)
            QVERIFY2(!QFile::exists(f + p), qPrintable(p));
        for (const QString &p : kept)
            QVERIFY2(QFile::exists(f + p), qPrintable(p));
        QVERIFY(!FileManager::issueToolsJsonExists("R"));
        // The marker ".R" is among the kept files, so the issue still counts as installed although
        // its pages are gone; a caller that wants otherwise must remove the marker as well.
        QVERIFY(FileManager::isIssueInstalled("R"));
        FileManager::removeIssueInstalledMarker("R");
        QVERIFY(!FileManager::isIssueInstalled("R"));
        // The descriptor is two files, issue.sqlite and index.json; the terms database beside them
        // is not part of it.
        FileManager::removeIssueDescriptor("R");
        QVERIFY(!QFile::exists(f + "issue.sqlite"));
        QVERIFY(!QFile::exists(f + "index.json"));
        QVERIFY(QFile::exists(f + "terms.sqlite"));
        // Unlike removeIssueContents(), this empties the folder completely, the user's own files
        // included, and leaves the folder standing. QDir::Hidden is needed below because names
        // with a leading dot would otherwise not be listed.
        FileManager::resetIssueFolder("R");
        QVERIFY(QDir(f).exists());
        QVERIFY(QDir(f).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        // A folder that does not exist is not created by a reset.
        FileManager::resetIssueFolder("Missing");
        QVERIFY(!QDir(root + "anna/issues/Missing").exists());
        // Tools folder without tools.json.
        QDir().mkpath(f + "tools");
        QVERIFY(!FileManager::issueToolsJsonExists("R"));
    }

    void removeAllLocalDbsKeepsWorkingDirectory()
    {
        UserTestAccess::setUsername("bea");
        const QString issues = root + "bea/issues/";
        touch(issues + "A/A_local.sqlite");
        touch(issues + "B/B_local.sqlite");
        touch(issues + "B/issue.sqlite");
        touch(issues + "EPUB_C/mimetype");
        // The working directory belongs to the whole process, so a cleanup that moved through the
        // issue folders by changing it would upset relative paths elsewhere.
        const QString cwd = QDir::currentPath();
        FileManager::removeAllIssueLocalDbs();
        QCOMPARE(QDir::currentPath(), cwd);
        QVERIFY(!QFile::exists(issues + "A/A_local.sqlite"));
        QVERIFY(!QFile::exists(issues + "B/B_local.sqlite"));
        QVERIFY(QFile::exists(issues + "B/issue.sqlite"));
        // An EPUB folder lies among the issues but has no local database; the sweep must pass over
        // it without touching its files.
        QVERIFY(QFile::exists(issues + "EPUB_C/mimetype"));
    }

    void epubMarker()
    {
        UserTestAccess::setUsername("anna");
        // Removing a book that was never there must neither fail nor leave it marked as installed.
        FileManager::removeEpub("NEVER");
        QVERIFY(!FileManager::isEpubInstalled("NEVER"));
        const QString f = FileManager::getEpubFolder("E1");
        touch(f + "mimetype");
        touch(f + "META-INF/container.xml");
        touch(f + "OEBPS/a.xhtml");
        touch(f + "archive.zip");
        // Called twice on purpose: a second call has to leave the same empty marker, not an error
        // or added content.
        FileManager::createEpubInstalledMarker("E1");
        FileManager::createEpubInstalledMarker("E1");
        QVERIFY(FileManager::isEpubInstalled("E1"));
        QCOMPARE(QFileInfo(f + ".E1").size(), 0);
        // The contents and the marker go, while the folder and archive.zip stay.
        FileManager::removeEpub("E1");
        QVERIFY(!FileManager::isEpubInstalled("E1"));
        QVERIFY(QDir(f).exists());
        QVERIFY(QFile::exists(f + "archive.zip"));
        QVERIFY(!QFile::exists(f + "mimetype"));
        QVERIFY(!QDir(f + "OEBPS").exists());
    }

    void catalogFreshness_data()
    {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("fresh");
        // The limit is 300 seconds and is itself outside: 299 is still fresh, 300 is not.
        QTest::newRow("299s") << 299 << QByteArray("x") << true;
        QTest::newRow("300s") << 300 << QByteArray("x") << false;
        // Age is not enough: an empty file counts as no catalogue even after one second.
        QTest::newRow("empty") << 1 << QByteArray() << false;
        // A negative age stands for no file at all; the test then skips creating one.
        QTest::newRow("missing") << -1 << QByteArray() << false;
    }
    void catalogFreshness()
    {
        QFETCH(int, ageSeconds);
        QFETCH(QByteArray, content);
        QFETCH(bool, fresh);
        UserTestAccess::setUsername("cat");
        const QString path = FileManager::getCatalogDbPath();
        QFile::remove(path);
        if (ageSeconds >= 0) {
            touch(path, content);
            // setFileTime() works only on an open file. ReadWrite keeps the content, whereas
            // WriteOnly would cut the file to 0 bytes and make every row look like the empty one.
            // The time is set after touch(), whose write would otherwise renew it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(
                f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        }
        QCOMPARE(FileManager::isCatalogFresh(), fresh);
    }

    void catalogImages()
    {
        UserTestAccess::setUsername("img");
        // Only the thumbnail is created, so the missing cover also shows that a file that is not
        // there gives an invalid time.
        touch(FileManager::getCatalogThumbPath("A"));
        QVERIFY(FileManager::getCatalogThumbLastModified("A").isValid());
        QVERIFY(!FileManager::getCatalogCoverLastModified("A").isValid());
        FileManager::resetCatalogImageFolders();
        QVERIFY(QDir(FileManager::getCatalogThumbsFolder()).exists());
        QVERIFY(!QFile::exists(FileManager::getCatalogThumbPath("A")));
        // The reset makes the thumbnails folder again, empty, but not the covers folder, so code
        // that writes a cover has to make sure of its folder first.
        QVERIFY(!QDir(FileManager::getCatalogCoversFolder()).exists());
    }

    void ensureFolderLeavesFiles()
    {
        const QString p = home.path() + "/plainfile";
        touch(p, "data");
        // The path is already taken by a plain file, which must not be replaced by a folder.
        FileManager::ensureFolder(p);
        QVERIFY(QFileInfo(p).isFile());
    }

    void pathGuard_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "a/b.txt" << true;
        QTest::newRow("dot inside") << "a/./b.txt" << true;
        // The path is judged after its dots are resolved: a/../b.txt is b.txt and inside, while
        // a/../../b.txt below is ../b.txt and outside.
        QTest::newRow("up and back") << "a/../b.txt" << true;
        QTest::newRow("escape") << "../b.txt" << false;
        QTest::newRow("deep escape") << "a/../../b.txt" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("backslash") << "..\\b" << false;
        // Resolves to the base folder itself; a joined path has to name something below it, so
        // this is refused like an empty one.
        QTest::newRow("folder itself") << "." << false;
        QTest::newRow("empty") << "" << false;
    }
    void pathGuard()
    {
        QFETCH(QString, relative);
        QFETCH(bool, ok);
        // Nothing is created at this base, so the answer rests on the text of the path and not on
        // what is on the disk.
        const QString joined = PathGuard::safeJoin(home.path() + "/base", relative);
        QCOMPARE(!joined.isEmpty(), ok);
        if (ok)
            QVERIFY(joined.startsWith(home.path() + "/base/"));
    }

    // A folder named from outside is used in its canonical form, and only
    // inside the folder its kind allows: "..", links out and links to
    // nothing are refused.
    void canonicalFolderInside_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected"); // below the real base; "-" for refused
        // The base itself is a valid answer here, unlike in safeJoin(), which refuses an empty
        // name.
        QTest::newRow("the base itself") << ""
                                         << "";
        QTest::newRow("a folder of it") << "tool/"
                                        << "/tool";
        // The canonical form of a missing path is empty in Qt, so the part that exists has to be
        // resolved and the missing rest added to it.
        QTest::newRow("a missing folder of it") << "missing/deeper"
                                                << "/missing/deeper";
        QTest::newRow("up and back") << "tool/../tool"
                                     << "/tool";
        QTest::newRow("climbs out") << "tool/../../"
                                    << "-";
        QTest::newRow("climbs out of a missing one") << "missing/../../x"
                                                     << "-";
        // A link is judged by where it leads and comes back as its target: inner becomes /tool.
        QTest::newRow("a link inside") << "inner"
                                       << "/tool";
        QTest::newRow("a link out") << "outward/"
                                    << "-";
        QTest::newRow("below a link out") << "outward/sub"
                                          << "-";
        // Must not pass for a missing folder: the link is there, and creating something below it
        // would follow it to a place outside.
        QTest::newRow("a link to nothing") << "dangling/x"
                                           << "-";
        // base2 begins with the same letters as base, so comparing the start of the text without a
        // slash after it would let this through.
        QTest::newRow("a neighbour of the same prefix") << "../base2"
                                                        << "-";
    }
    void canonicalFolderInside()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        const QString area = home.path() + "/canon";
        QDir().mkpath(area + "/real/base/tool");
        QDir().mkpath(area + "/real/base2");
        QDir().mkpath(area + "/outside/sub");
        // Runs again for each row; from the second on the links exist, QFile::link() returns
        // false, and the ones already made are used.
        QFile::link(area + "/real", area + "/linked");
        QFile::link(area + "/real/base/tool", area + "/real/base/inner");
        QFile::link(area + "/outside", area + "/real/base/outward");
        QFile::link(area + "/nowhere", area + "/real/base/dangling");
        // The base is named through a link: what comes back is the real path.
        const QString base = area + "/linked/base/";
        // The expected base is resolved too, because the temporary folder may itself lie behind a
        // link, as it does on macOS.
        const QString realBase = QFileInfo(area + "/real/base").canonicalFilePath();
        // Has to exist before the call, since the refusal is also checked by the line it logs.
        TestSupport::LogRecorder log;
        const QString got = PathGuard::canonicalFolderInside(base, base + folder, "Test::canonical()");
        if (expected == "-") {
            QVERIFY2(got.isEmpty(), qPrintable(got));
            QVERIFY(log.contains("Test::canonical() Refused folder"));
        } else {
            QCOMPARE(got, realBase + expected);
        }
    }

    // A file is written whole or not at all: a write the disk cut short
    // (all bytes reported, fewer kept) or refused leaves the earlier file as
    // it was and nothing beside it.
    void wholeFileOrNothing_data()
    {
        QTest::addColumn<int>("kept");     // bytes that reach the file; -1 for all
        QTest::addColumn<int>("reported"); // what the write reports; -2 for the real count
        QTest::newRow("whole") << -1 << -2;
        QTest::newRow("cut short, all reported") << 300 << 4000;
        QTest::newRow("refused") << 0 << -1;
    }
    void wholeFileOrNothing()
    {
        QFETCH(int, kept);
        QFETCH(int, reported);
        const QString folder = home.path() + "/whole";
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/SC_1.jpg";
        // Gives the failing rows something to lose: "earlier" must still be there after them.
        touch(path, "earlier");
        const QByteArray bytes(4000, 'x');
        const WholeFile::Writer previous =
            WholeFile::setWriterForTests([kept, reported](QFileDevice &file, const QByteArray &data) -> qint64 {
                // In the second row 300 of 4000 bytes reach the file and 4000 are reported, so the
                // returned count alone cannot reveal the loss; the write has to check what the
                // file really holds.
                const qint64 written = file.write(kept < 0 ? data : data.left(kept));
                return reported == -2 ? written : reported;
            });
        const bool ok = WholeFile::write(path, bytes, "Test::write()");
        // Put back before the first comparison, because a failing QCOMPARE leaves the function and
        // the replaced writer would then serve later tests.
        WholeFile::setWriterForTests(previous);
        QCOMPARE(ok, kept < 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), ok ? bytes : QByteArray("earlier"));
        // Hidden files are listed as well, so a temporary file left beside the target would be
        // noticed.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"SC_1.jpg"});
        // Checked only after success: in the other rows the file is still the one touch() made,
        // whose mode depends on the mask.
        if (ok)
            QCOMPARE(TestSupport::modeOf(path), 0600);
    }

    void jsLiteral()
    {
        // The slash in the closing tag is escaped because an HTML parser ends a script block at
        // that tag even inside a string; to JavaScript \/ is just a slash.
        QCOMPARE(JsString::literal("a\"b\\c\n</script>"), QString("\"a\\\"b\\\\c\\n<\\/script>\""));
        // U+2028 counted as a line end inside JavaScript strings before ES2019, so written raw it
        // could break the literal.
        QCOMPARE(JsString::literal(QString("x") + QChar(0x2028)), QString("\"x\\u2028\""));
    }
};

APP_TEST_CLASS(TestFoundationPaths)
APP_TEST_MAIN()
#include "tst_foundation_paths.moc"
