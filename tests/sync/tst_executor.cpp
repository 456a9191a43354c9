/*
 * Drives a SyncExecutor and a SyncPostprocessor against the in-process sample publisher and checks
 * the status and metadata they leave on each SyncAction. The two stages hand over through the
 * action status: the executor uploads, deletes or reads metadata, and a receive it leaves WAITING
 * is what the post-processor then downloads and stores. The publisher, its faults and its resource
 * store are shared by the tests, so both classes reset them in init(). Actions live on the test's
 * stack while both objects hold plain pointers to them, so a test has to outwait late answers
 * before it returns.
 */
#include "syncfixture.h"

#include "foundation/filemanager.h"
#include "samplepublisher/cm_routes.h"
#include "sync/serverdate.h"
#include "sync/syncaction.h"
#include "sync/syncexecutor.h"
#include "sync/syncpostprocessor.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/bookmark.h"
#include "usercontents/marker.h"
#include "usercontents/note.h"
#include "usercontents/syncoverlaytext.h"

#include <QDir>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The action executor against the class-management service of the sample
// publisher, and the JSON descriptors it uploads.
class TestExecutor : public QObject
{
    Q_OBJECT

    static std::string resourcePath(const QString &syncId)
    {
        // Both the request path and the key for setFault() and requestCount(). Callers append
        // "/metadata" or "/confirm" to reach the further steps of the same resource. The middle
        // part has to equal the `application` of the resources put into the store.
        return "/cm/resources/" + SyncFixture::userId().toStdString() + "/ZEFIRA/" + syncId.toStdString();
    }

    // Builds an answer that succeeds as HTTP, so the action's outcome depends on the body alone.
    // It is used up by one request; later requests reach the real routes again.
    static SamplePublisher::Fault jsonAnswer(const QByteArray &body)
    {
        SamplePublisher::Fault f;
        f.status = 200;
        f.body = body.toStdString();
        f.contentType = "application/json";
        f.times = 1;
        return f;
    }

    // Runs the list and waits for `finished`.
    static QList<SyncAction *> run(SyncExecutor &executor, const QList<SyncAction *> &actions)
    {
        // The spy has to exist before next(): an empty list emits `finished` inside that call, and
        // a spy made afterwards would miss it.
        QSignalSpy finished(&executor, &SyncExecutor::finished);
        executor.load(actions);
        executor.next(true);
        // A timeout returns an empty list, the same value as a run without actions, so callers
        // check the size or the action's status as well.
        if (!TestSupport::waitUntil([&] { return !finished.isEmpty(); }))
            return {};
        // The first argument of the first emission. It holds the caller's own pointers, which is
        // why tests can compare it with the addresses they passed in.
        return finished.at(0).at(0).value<QList<SyncAction *>>();
    }

private slots:
    void init()
    {
        // Runs before every test function and every data row, so a resource or a leftover fault of
        // one case cannot decide the next.
        CmResources::clear();
        TestSupport::publisher().clearFaults();
    }

    void emptyRunEndsAtOnce()
    {
        SyncExecutor executor;
        QSignalSpy finished(&executor, &SyncExecutor::finished);
        executor.load({});
        executor.next(true);
        // No event loop runs between next() and this check, so the signal has to come
        // synchronously.
        QCOMPARE(finished.count(), 1);
        QVERIFY(finished.at(0).at(0).value<QList<SyncAction *>>().isEmpty());
        QVERIFY(!executor.isRunning());
        QVERIFY(executor.isFinished());
    }

    void sendCreatesAndConfirms()
    {
        const QString syncId = QStringLiteral("bm0001");
        // Both a page and an article are given on purpose: the page wins, so the descriptor below
        // has referenceId "7", type "page" and no articleId.
        Bookmark item({{"issue_code", "DURN0001"}, {"page_id", "7"}, {"article_id", "99"}, {"label", "Pagina 7"}},
                      syncId, QVariantMap());
        SyncAction action(syncId, SYNC_ACTION_TYPE_SEND);
        action.setItem(&item);
        // No ResourceId or Uri is set here, so the values checked after the run can only have been
        // filled in by it. Updated is set, and has to come through the upload unchanged.
        action.setMetadata({{"ResourceType", 100801}, {"Updated", 1700000000u}, {"issueCode", "DURN0001"}});
        action.setUserId(SyncFixture::userId());
        SyncExecutor executor;
        const QList<SyncAction *> done = run(executor, {&action});
        QCOMPARE(done.size(), 1);
        QCOMPARE(action.getStatus(), int(SYNC_ACTION_STATUS_EXECUTED));
        QVERIFY(action.getMetadata().value("ResourceId").toInt() > 0);
        QVERIFY(action.getMetadata().value("Uri").toString().endsWith("/ZEFIRA/bm0001"));
        QCOMPARE(action.getUpdated(), 1700000000u);
        // A finished run lets go of its list; the caller still owns the actions.
        QVERIFY(executor.loadedActions().isEmpty());

        // Reads the server's side directly, so the test does not rest on what the executor says of
        // its own upload.
        const CmResources::Resource stored = CmResources::get(SyncFixture::userId().toStdString(), "bm0001");
        QCOMPARE(stored.resourceType, 100801);
        QCOMPARE(stored.mimeType, std::string("application/json"));
        const QVariantMap descriptor =
            QJsonDocument::fromJson(QByteArray::fromStdString(stored.data)).toVariant().toMap();
        QCOMPARE(descriptor.value("referenceId").toString(), QStringLiteral("7"));
        QCOMPARE(descriptor.value("title").toString(), QStringLiteral("Pagina 7"));
        QCOMPARE(descriptor.value("type").toString(), QStringLiteral("page"));
        QVERIFY(!descriptor.contains("articleId"));
        // Create, then confirm.
        QCOMPARE(TestSupport::publisher().requestCount(resourcePath(syncId)), 1);
        QCOMPARE(TestSupport::publisher().requestCount(resourcePath(syncId) + "/confirm"), 1);
    }

    void updateOfMissingResourceFails()
    {
        // init() has emptied the store and nothing is put there, so the service has no resource of
        // this name to update.
        Bookmark item({{"issue_code", "DURN0001"}, {"page_id", "1"}}, "bm404", QVariantMap());
        SyncAction action("bm404", SYNC_ACTION_TYPE_UPDATE);
        action.setItem(&item);
        action.setMetadata({{"ResourceType", 100801}});
        action.setUserId(SyncFixture::userId());
        SyncExecutor executor;
        // The text is matched whole, with its two spaces and the quotes around the id. It has to
        // be registered before the run, and Qt Test fails the function if the warning does not
        // come.
        QTest::ignoreMessage(QtWarningMsg, "SyncExecutor::requestComplete() Result = KO  \"bm404\"");
        run(executor, {&action});
        QCOMPARE(action.getStatus(), int(SYNC_ACTION_STATUS_ERROR));
    }

    // For a delete, NotExists counts as done, since the resource is gone either way. The code is
    // looked for without regard to case and among several: "IoError,notexists" gives 0, the same
    // as OK. Result itself is case-sensitive, so "ok" gives 1, as does a body that is not JSON.
    void deleteAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::newRow("ok") << QByteArray(R"({"Result":"OK","Metadata":{"ResourceId":3}})") << 0;
        QTest::newRow("not exists") << QByteArray(R"({"Result":"KO","ErrorCodes":"NotExists"})") << 0;
        QTest::newRow("lower case in a list") << QByteArray(R"({"Result":"KO","ErrorCodes":"IoError,notexists"})") << 0;
        QTest::newRow("not authorized") << QByteArray(R"({"Result":"KO","ErrorCodes":"NotAuthorized"})") << 1;
        QTest::newRow("ok in lower case") << QByteArray(R"({"Result":"ok"})") << 1;
        QTest::newRow("not json") << QByteArray("<html/>") << 1;
    }

    void deleteAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        TestSupport::publisher().setFault(resourcePath("del1"), jsonAnswer(answer));
        SyncAction action("del1", SYNC_ACTION_TYPE_DELETE);
        action.setUserId(SyncFixture::userId());
        SyncExecutor executor;
        // The warning follows the answer, not the final status: "not exists" ends with 0 but still
        // logs KO. Only the plain OK row logs nothing, and expecting a message there would fail
        // the test.
        if (status != 0 || answer.contains("KO"))
            QTest::ignoreMessage(QtWarningMsg, "SyncExecutor::requestComplete() Result = KO  \"del1\"");
        run(executor, {&action});
        QCOMPARE(action.getStatus(), status);
    }

    // The counterpart of deleteAnswers(): the same NotExists answer that completes a delete is an
    // error for a create.
    void createKoIsAnErrorWhateverItsCode()
    {
        Bookmark item({{"issue_code", "DURN0001"}, {"page_id", "1"}}, "bm2", QVariantMap());
        SyncAction action("bm2", SYNC_ACTION_TYPE_SEND);
        action.setItem(&item);
        action.setMetadata({{"ResourceType", 100801}});
        action.setUserId(SyncFixture::userId());
        TestSupport::publisher().setFault(resourcePath("bm2"),
                                          jsonAnswer(R"({"Result":"KO","ErrorCodes":"NotExists"})"));
        SyncExecutor executor;
        QTest::ignoreMessage(QtWarningMsg, "SyncExecutor::requestComplete() Result = KO  \"bm2\"");
        run(executor, {&action});
        QCOMPARE(action.getStatus(), int(SYNC_ACTION_STATUS_ERROR));
    }

    void downloadKeepsWaitingAndRunGoesOnAfterErrors()
    {
        CmResources::Resource r;
        r.owner = SyncFixture::userId().toStdString();
        r.application = "ZEFIRA";
        r.name = "rc1";
        r.resourceType = 100804;
        r.mimeType = "application/json";
        r.data = "{}";
        r.updated = 1600000000;
        CmResources::put(r);
        // Placed before the resource that exists, so its failure comes first and the second action
        // shows that the run went on.
        SyncAction missing("gone", SYNC_ACTION_TYPE_RECEIVE);
        missing.setUserId(SyncFixture::userId());
        SyncAction present("rc1", SYNC_ACTION_TYPE_RECEIVE);
        present.setUserId(SyncFixture::userId());
        SyncExecutor executor;
        QTest::ignoreMessage(QtWarningMsg, "SyncExecutor::requestComplete() Result = KO  \"gone\"");
        const QList<SyncAction *> done = run(executor, {&missing, &present});
        QCOMPARE(done, (QList<SyncAction *>{&missing, &present}));
        QCOMPARE(missing.getStatus(), int(SYNC_ACTION_STATUS_ERROR));
        // The executor has read only the metadata of a receive. Type, resource type and time are
        // now on the action, but the content is still to be fetched, so it must not count as
        // executed yet.
        QCOMPARE(present.getStatus(), int(SYNC_ACTION_STATUS_WAITING));
        QCOMPARE(present.getResType(), 100804);
        QCOMPARE(present.getMetadata().value("Type").toString(), QStringLiteral("application/json"));
        QCOMPARE(present.getUpdated(), 1600000000u);
    }

    void loadWhileRunningAndStop()
    {
        // Holds the metadata request open so that the executor can be observed in the middle of a
        // run. The server lets go after 3000 ms, well within the 6000 ms waited for below.
        SamplePublisher::Fault stall;
        stall.stall = true;
        TestSupport::publisher().setStallLimitMs(3000);
        TestSupport::publisher().setFault(resourcePath("slow") + "/metadata", stall);
        SyncAction slow("slow", SYNC_ACTION_TYPE_RECEIVE);
        slow.setUserId(SyncFixture::userId());
        SyncAction other("other", SYNC_ACTION_TYPE_RECEIVE);
        SyncExecutor executor;
        QSignalSpy finished(&executor, &SyncExecutor::finished);
        executor.load({&slow});
        executor.next(true);
        // next() has returned with the request under way, and no events have been processed since,
        // so these states cannot change between the checks.
        QVERIFY(executor.isRunning());
        QCOMPARE(executor.currentAction(), &slow);
        QCOMPARE(executor.currentStep(), int(SYNC_ACTION_STEP_DOWNLOADING));
        // A load during a run is ignored: the list still holds `slow` alone.
        executor.load({&other});
        QCOMPARE(executor.loadedActions(), QList<SyncAction *>{&slow});
        executor.stop();
        QVERIFY(!executor.isRunning());
        QVERIFY(executor.isFinished());
        // stop() leaves the position on the action it interrupted.
        QCOMPARE(executor.currentIndex(), 0);
        // The dropped connection still answers the old action, but moves nothing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncExecutor::requestComplete\\(\\) "));
        // Two warnings are expected. The pattern above would match either of them, so this
        // narrower one makes sure that one is about m_current.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncExecutor::requestComplete\\(\\) m_current"));
        // Also keeps `slow` alive on the stack until the late answer has written its status.
        TestSupport::waitUntil([&] { return slow.getStatus() != SYNC_ACTION_STATUS_WAITING; }, 6000);
        // Neither stop() nor the late answer may report the run as finished.
        QCOMPARE(finished.count(), 0);
        // The publisher outlives this test, so the limit goes back to ten minutes for those that
        // follow.
        TestSupport::publisher().setStallLimitMs(10 * 60 * 1000);
    }

    // Rows for the mapping of a note's location and coordinates. An empty x or y drops the whole
    // position, while text that is not a number counts as 0: x "12.5" with y "abc" gives [12.5,
    // 0], but with y "" gives an empty list. `inplace` chooses "punctual" or "float".
    void noteDescriptor_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("referenceId");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantList>("position");
        QTest::addColumn<QVariantList>("files");
        QTest::addColumn<QString>("displayMode");
        const QVariantMap page{
            {"issue_code", "DURN0001"}, {"location", "page"}, {"page_id", "4"}, {"article_id", "a9"}, {"type", "text"},
            {"note_text", "ciao"},      {"x", "12.5"},        {"y", "abc"},     {"inplace", true}};
        QTest::newRow("page, bad y") << page << "4"
                                     << "page" << QVariantList{12.5, 0.0} << QVariantList() << "punctual";
        QVariantMap article = page;
        article.insert("location", "article");
        article.insert("inplace", false);
        article.insert("x", "");
        article.insert("y", "");
        QTest::newRow("article") << article << "a9"
                                 << "article" << QVariantList() << QVariantList() << "float";
        QVariantMap capital = page;
        // The location is compared case-sensitively: "Page" is not taken as a page, so referenceId
        // falls to the article's "a9", while the type is passed on as written.
        capital.insert("location", "Page");
        capital.insert("y", "");
        QTest::newRow("capital Page") << capital << "a9"
                                      << "Page" << QVariantList() << QVariantList() << "punctual";
        QVariantMap vocal = page;
        vocal.insert("type", "vocal");
        vocal.insert("associated_file", "/x/vocalNote_1.mp4");
        vocal.insert("y", "40");
        QTest::newRow("vocal") << vocal << "4"
                               << "page" << QVariantList{12.5, 40.0} << QVariantList{"/x/vocalNote_1.mp4"}
                               << "punctual";
    }

    void noteDescriptor()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QString, referenceId);
        QFETCH(QString, type);
        QFETCH(QVariantList, position);
        QFETCH(QVariantList, files);
        QFETCH(QString, displayMode);
        Note note(row, "n1", QVariantMap());
        // Only the conversion is called, so nothing is loaded and no request is sent.
        SyncExecutor executor;
        const QVariantMap d = executor.createNoteDescriptor(&note);
        QCOMPARE(d.value("id").toString(), QStringLiteral("n1"));
        QCOMPARE(d.value("issueCode").toString(), QStringLiteral("DURN0001"));
        // The row has no magazine code; the executor adds it from elsewhere.
        QCOMPARE(d.value("magazineCode").toString(), QStringLiteral("VANDO"));
        QCOMPARE(d.value("referenceId").toString(), referenceId);
        QCOMPARE(d.value("type").toString(), type);
        QCOMPARE(d.value("displayMode").toString(), displayMode);
        QCOMPARE(d.value("position").toList(), position);
        QCOMPARE(d.value("files").toList(), files);
        QCOMPARE(d.value("body").toString(), QStringLiteral("ciao"));
    }

    // Markers and overlays keep their values as text, which the descriptors reshape. Alpha 130 is
    // hex 82 and goes before the colour, so 255,255,0 becomes #82ffff00. The flat points
    // "1,2,3.5,4" are taken two by two, giving [[1,2],[3.5,4]].
    void markerAndOverlayDescriptors()
    {
        Marker marker({{"issue_code", "DURN0002"},
                       {"page_id", "3"},
                       {"alpha_channel", "130"},
                       {"color", "255,255,0"},
                       {"weight", "6"},
                       {"points", "1,2,3.5,4"}},
                      "m1", QVariantMap());
        SyncExecutor executor;
        const QVariantMap d = executor.createMarkerDescriptor(&marker);
        QCOMPARE(d.value("color").toString(), QStringLiteral("#82ffff00"));
        QCOMPARE(d.value("referenceId").toString(), QStringLiteral("3"));
        QVERIFY(!d.contains("type"));
        // Compared as JSON text because the types matter to the upload: the thickness stays a
        // quoted string while the points are bare numbers.
        const QByteArray json = QJsonDocument::fromVariant(d).toJson(QJsonDocument::Compact);
        QVERIFY2(json.contains(R"("thickness":"6")"), json.constData());
        QVERIFY2(json.contains(R"("points":[[1,2],[3.5,4]])"), json.constData());

        SyncOverlayText overlay(
            {{"issue_code", "DURN0002"}, {"body", "testo"}, {"page_id", "8"}, {"boundsRect", "[10, 20.5, 300, 40]"}},
            "o1", QVariantMap());
        const QVariantMap o = executor.createOverlayTextDescriptor(&overlay);
        QCOMPARE(o.value("boundsRect").toList(), (QVariantList{10.0, 20.5, 300.0, 40.0}));
        // The row gives no font or colours, so this and the next two checks pin the defaults.
        QCOMPARE(o.value("fontSize").toDouble(), 14.0);
        QCOMPARE(o.value("fontColor").toString(), QStringLiteral("#FF000000"));
        QCOMPARE(o.value("backgroundColor").toString(), QStringLiteral("#B3FFFFFF"));
        QCOMPARE(o.value("referenceId").toString(), QStringLiteral("8"));
    }
};

APP_TEST_CLASS(TestExecutor)

// The post-processor's walk over a finished run.
class TestPostprocessor : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        CmResources::clear();
        TestSupport::publisher().clearFaults();
    }

    void walksWithoutDownloads()
    {
        SyncPostprocessor post;
        QSignalSpy finished(&post, &SyncPostprocessor::finished);
        QSignalSpy complete(&post, &SyncPostprocessor::actionComplete);
        // Unlike the executor, load() starts the walk by itself; with nothing to do it also ends
        // it before returning.
        post.load({});
        QCOMPARE(finished.count(), 1);
        QVERIFY(!post.isRunning());
        QVERIFY(post.isFinished());

        SyncAction send("a", SYNC_ACTION_TYPE_SEND);
        SyncAction done("b", SYNC_ACTION_TYPE_RECEIVE);
        done.setStatus(SYNC_ACTION_STATUS_EXECUTED);
        SyncAction failed("c", SYNC_ACTION_TYPE_RECEIVE);
        failed.setStatus(SYNC_ACTION_STATUS_ERROR);
        // None of these is a receive that is still WAITING, so there is nothing to download and
        // the walk ends inside load(). Each action is still announced once, and its status is left
        // as it was.
        post.load({&send, &done, &failed});
        QCOMPARE(finished.count(), 2);
        QCOMPARE(complete.count(), 3);
        // Index 1, because the empty load above gave the first emission.
        QCOMPARE(finished.at(1).at(0).value<QList<SyncAction *>>(), (QList<SyncAction *>{&send, &done, &failed}));
        QCOMPARE(send.getStatus(), int(SYNC_ACTION_STATUS_WAITING));
        QCOMPARE(done.getStatus(), int(SYNC_ACTION_STATUS_EXECUTED));
        QCOMPARE(failed.getStatus(), int(SYNC_ACTION_STATUS_ERROR));
    }

    void downloadsWaitingReceives()
    {
        CmResources::Resource r;
        r.owner = SyncFixture::userId().toStdString();
        r.application = "ZEFIRA";
        r.name = "pp-bm";
        r.resourceType = 100801;
        r.mimeType = "application/json";
        r.data = R"({"issueCode":"DURN0004","referenceId":"5","title":"Scaricato"})";
        r.updated = 1600000000;
        CmResources::put(r);
        QDir().mkpath(FileManager::getIssueDataFolder("DURN0004"));
        SyncAction present("pp-bm", SYNC_ACTION_TYPE_RECEIVE);
        present.setUserId(SyncFixture::userId());
        // Set by hand to stand for what the executor's metadata step leaves on a receive.
        present.setMetadata({{"Type", "application/json"}, {"ResourceType", 100801}});
        SyncAction missing("pp-none", SYNC_ACTION_TYPE_RECEIVE);
        missing.setUserId(SyncFixture::userId());
        missing.setMetadata({{"Type", "application/json"}});
        SyncPostprocessor post;
        QSignalSpy finished(&post, &SyncPostprocessor::finished);
        // The missing resource goes first, to show that a failed download does not end the walk.
        post.load({&missing, &present});
        QVERIFY(post.isRunning());
        SyncAction ignored("x", SYNC_ACTION_TYPE_RECEIVE);
        post.load({&ignored}); // refused while walking
        // Registering this after load() is early enough: the answer can arrive only once
        // waitUntil() lets events run.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SyncPostprocessor::requestComplete\\(\\) Error: "));
        QVERIFY(TestSupport::waitUntil([&] { return !finished.isEmpty(); }));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).value<QList<SyncAction *>>(), (QList<SyncAction *>{&missing, &present}));
        QCOMPARE(missing.getStatus(), int(SYNC_ACTION_STATUS_ERROR));
        QCOMPARE(present.getStatus(), int(SYNC_ACTION_STATUS_EXECUTED));
        QCOMPARE(ignored.getStatus(), int(SYNC_ACTION_STATUS_WAITING));
        // Follows the content to the end: the descriptor's title "Scaricato" has to be the label
        // of the bookmark row in the issue's database.
        QCOMPARE(ArchiveDbManager::getInstance()
                     ->getBookmarkFromLocalDB(FileManager::getIssueLocalDbPath("DURN0004"), "DURN0004", "pp-bm")
                     .value("label")
                     .toString(),
                 QStringLiteral("Scaricato"));
    }

    void stopThenNewWalk()
    {
        SamplePublisher::Fault stall;
        stall.stall = true;
        TestSupport::publisher().setStallLimitMs(2000);
        TestSupport::publisher().setFault("/cm/resources/" + SyncFixture::userId().toStdString() + "/ZEFIRA/pp-slow",
                                          stall);
        SyncAction slow("pp-slow", SYNC_ACTION_TYPE_RECEIVE);
        slow.setUserId(SyncFixture::userId());
        SyncPostprocessor post;
        QSignalSpy finished(&post, &SyncPostprocessor::finished);
        // Watches the network manager itself, since the post-processor gives no signal for an
        // abandoned download. Without it the test could not tell that the late answer has come.
        QSignalSpy replies(post.networkManager(), &QNetworkAccessManager::finished);
        post.load({&slow});
        QCOMPARE(post.currentStep(), int(SYNC_ACTION_STEP_DOWNLOADING));
        post.stop();
        QVERIFY(!post.isRunning());
        QCOMPARE(post.currentStep(), int(SYNC_ACTION_STEP_NONE));
        // A delete needs no download, so its walk is over when load() returns, while the old
        // request may still be held by the server.
        SyncAction next("n", SYNC_ACTION_TYPE_DELETE);
        post.load({&next});
        // One emission, and it carries `next`: stop() itself reported nothing for the abandoned
        // walk.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).value<QList<SyncAction *>>(), QList<SyncAction *>{&next});
        // The abandoned download's late answer changes nothing.
        QVERIFY(TestSupport::waitUntil([&] { return !replies.isEmpty(); }, 8000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(next.getStatus(), int(SYNC_ACTION_STATUS_WAITING));
        // The post-processor leaves the abandoned action WAITING, whereas the executor's late
        // answer still changes the status of its stopped action.
        QCOMPARE(slow.getStatus(), int(SYNC_ACTION_STATUS_WAITING));
        TestSupport::publisher().setStallLimitMs(10 * 60 * 1000);
    }
};

// The .moc include that follows has to stay below both classes: they are declared with Q_OBJECT in
// a source file, and the generated code needs their full definitions.
APP_TEST_CLASS(TestPostprocessor)
#include "tst_executor.moc"
