// Article markers that must not be lost: stored markers come back whatever
// the page adds around the article, one range that does not fit does not
// drop the others, and a failed save leaves the stored markers as they were.

#include "../testsupport_user.h"
#include "articles/richtextcontroller.h"
#include "articles/richtextmainwidget.h"
#include "articles/richtextmarkertoolbar.h"
#include "articleselection.h"
#include "foundation/blackbarbutton.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "foundation/safewebview.h"
#include "issuedata/issuemanager.h"
#include "samplebook/samplebook.h"
#include "testsupport/testsupport.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/usercontents.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

const char *kIssue = "ARTFAULT";

// Puts nodes before the article container, as the page's scripts do with
// the body (formula typesetting adds hidden elements at its start).
const char *kAddNodesBeforeArticle = "(function () {"
                                     "  for (var i = 0; i < 3; ++i) {"
                                     "    var d = document.createElement('div'); d.style.display = 'none';"
                                     "    d.appendChild(document.createTextNode('added ' + i));"
                                     "    document.body.insertBefore(d, document.body.firstChild);"
                                     "  }"
                                     "})()";

// A trigger that refuses every new row (or every change, for "UPDATE") of a
// table, in the file at path.
bool refuseInserts(const QString &path, const QString &table, bool refuse,
                   const QString &event = QStringLiteral("INSERT"))
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("articlefaults"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            ok = refuse ? q.exec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE %2 ON %1 "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                     .arg(table, event))
                        : q.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_insert"));
            if (!ok)
                qWarning() << q.lastError().text();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("articlefaults"));
    return ok;
}

} // namespace

class TestArticleFaults : public QObject
{
    Q_OBJECT

    RichtextController *controller = nullptr;
    QWidget *window = nullptr;
    QString articleId;

    RichtextMainWidget *page() { return controller->getMainWidget(); }
    QVariant js(const QString &script) { return page()->runScript(script); }
    int highlightCount() { return js("document.querySelectorAll('span.uiWebviewHighlight').length").toInt(); }
    QString highlightText()
    {
        return js("(function(){var t='';var h=document.querySelectorAll('span.uiWebviewHighlight');"
                  "for(var i=0;i<h.length;++i)t+=h[i].textContent;return t;})()")
            .toString();
    }

    // Shows the article and waits until the load after the controller's
    // reload has finished.
    bool show(const QString &id)
    {
        QStringList events;
        const auto started = connect(page()->webView(), &SafeWebView::loadStarted, [&]() { events << "s"; });
        const auto finished = connect(page()->webView(), &SafeWebView::loadFinished, [&]() { events << "f"; });
        controller->resetView();
        controller->showArticle(id);
        const bool done = QTest::qWaitFor([&]() { return events.count("s") >= 2 && events.last() == "f"; }, 60000);
        disconnect(started);
        disconnect(finished);
        return done;
    }

    // Marks characters [3, 15) of the article with the first colour; the
    // stored form that the page reported.
    QString markText(QString *selected)
    {
        *selected = js(QString::fromLatin1(kSelectText).arg(3).arg(15)).toString();
        QSignalSpy markers(page(), &RichtextMainWidget::markersSelected);
        QTest::mousePress(page()->markerToolbar()->colorButtons().at(0), Qt::LeftButton);
        return markers.count() == 1 ? markers.at(0).at(0).toString() : QString();
    }

private slots:
    void initTestCase()
    {
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("reader"));
        SampleBook::IssueSpec spec;
        spec.code = QString::fromLatin1(kIssue);
        spec.seed = 11;
        spec.textbook = true;
        spec.pages = 12;
        QVERIFY(SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(spec.code)));
        QVERIFY(SampleBook::writeCatalog({SampleBook::catalogEntryFor(spec, 1)}, FileManager::getCatalogDbPath()));
        IssueManager *im = IssueManager::getInstance();
        im->setIssue(spec.code);
        im->setIssueLanguage(spec.code);
        const ListMapModel articles = im->getAllArticles();
        QVERIFY(!articles.isEmpty());
        articleId = articles.first().value("id").toString();

        window = new QWidget;
        window->resize(1000, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        controller = new RichtextController;
        controller->init();
        controller->setMainWindow(window);
        page()->setParent(window);
        page()->setGeometry(0, 0, 1000, 700);
        page()->show();
    }

    void cleanupTestCase()
    {
        delete controller;
        delete window;
    }

    void init()
    {
        IssueManager::getInstance()->deleteMarkers(articleId);
        QVERIFY(show(articleId));
        QCOMPARE(highlightCount(), 0);
    }

    // Nodes that stand before the article when the marker is made or when
    // it is put back do not move it.
    void markerComesBackWhateverStandsBeforeTheArticle_data()
    {
        QTest::addColumn<bool>("addedWhenMade");
        QTest::addColumn<bool>("addedWhenShown");
        QTest::newRow("added after making") << false << true;
        QTest::newRow("added before making") << true << false;
    }

    void markerComesBackWhateverStandsBeforeTheArticle()
    {
        QFETCH(bool, addedWhenMade);
        QFETCH(bool, addedWhenShown);
        if (addedWhenMade)
            js(QString::fromLatin1(kAddNodesBeforeArticle));
        QString selected;
        const QString stored = markText(&selected);
        QCOMPARE(selected.size(), 12);
        QCOMPARE(IssueManager::getInstance()->getMarkers(articleId), stored);

        QVERIFY(show(articleId));
        if (addedWhenShown)
            js(QString::fromLatin1(kAddNodesBeforeArticle));
        page()->setMarkers(stored);
        QCOMPARE(highlightCount(), 1);
        QCOMPARE(highlightText(), selected);
        // Stored again, it holds the same marker and comes back once more.
        const QString again = page()->getMarkers();
        const QJsonObject marker = QJsonDocument::fromJson(again.toUtf8()).array().at(0).toObject();
        QCOMPARE(marker.value("text").toString(), selected);
        QCOMPARE(marker.value("color").toString(), QStringLiteral("ffff00"));
        QVERIFY(show(articleId));
        page()->setMarkers(again);
        QCOMPARE(highlightText(), selected);
    }

    // A stored form as the page wrote it before, positions counted from the
    // document element, still comes back after nodes are added before the
    // article.
    void markerStoredFromTheDocumentElementComesBack()
    {
        const QString selected = js(QString::fromLatin1(kSelectText).arg(3).arg(15)).toString();
        const QString range = js("rangy.serializeRange(rangy.getSelection().getRangeAt(0), true)").toString();
        js("window.getSelection().removeAllRanges()");
        QVERIFY2(range.count(QLatin1Char('/')) >= 4, qPrintable(range));
        const QString stored = QString::fromLatin1(
            QJsonDocument(
                QJsonArray{QJsonObject{{"text", selected}, {"ranges", QJsonArray{range}}, {"color", "ffff00"}}})
                .toJson(QJsonDocument::Compact));
        js(QString::fromLatin1(kAddNodesBeforeArticle));
        page()->setMarkers(stored);
        QCOMPARE(highlightCount(), 1);
        QCOMPARE(highlightText(), selected);
    }

    // One range that does not fit the page leaves the others in place.
    void rangeThatDoesNotFitDropsOnlyItself()
    {
        QString selected;
        const QString stored = markText(&selected);
        const QJsonObject good = QJsonDocument::fromJson(stored.toUtf8()).array().at(0).toObject();
        QVERIFY(!good.isEmpty());
        QJsonObject bad{{"text", "x"}, {"ranges", QJsonArray{"9/9/9/9:0,9/9/9/9:1"}}, {"color", "ef3939"}};
        QJsonObject mixed = good;
        mixed.insert("ranges", QJsonArray{"bad", good.value("ranges").toArray().at(0)});
        const QString form = QString::fromLatin1(
            QJsonDocument(QJsonArray{bad, good, QJsonObject{{"ranges", 3}}, mixed}).toJson(QJsonDocument::Compact));
        page()->setMarkers(form);
        QCOMPARE(highlightCount(), 2);
        QCOMPARE(highlightText(), selected + selected);
        const QJsonArray kept = QJsonDocument::fromJson(page()->getMarkers().toUtf8()).array();
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.at(0).toObject().value("ranges"), good.value("ranges"));
    }

    // A save whose new row or archive record cannot be written leaves the
    // stored markers, their archive record and the page's state as they were.
    void failedSaveKeepsTheStoredMarkers_data()
    {
        QTest::addColumn<bool>("archiveRefuses");
        QTest::addColumn<QString>("event");
        QTest::newRow("marker row refused") << false << "INSERT";
        QTest::newRow("archive record refused") << true << "INSERT";
        // The old record cannot be marked removed: the new pair does not
        // stay beside an old record that has lost its row.
        QTest::newRow("old record's removal refused") << true << "UPDATE";
    }

    void failedSaveKeepsTheStoredMarkers()
    {
        QFETCH(bool, archiveRefuses);
        QFETCH(QString, event);
        IssueManager *im = IssueManager::getInstance();
        ArchiveDbManager *archive = ArchiveDbManager::getInstance();
        QString selected;
        const QString stored = markText(&selected);
        const QString syncId = im->getMarkersSyncId(articleId);
        QCOMPARE(syncId.size(), 32);
        QVERIFY(archive->itemExists(syncId));

        const QString path = archiveRefuses ? FileManager::getArchiveDbPath()
                                            : FileManager::getIssueLocalDbPath(QString::fromLatin1(kIssue));
        const QString table = archiveRefuses ? QStringLiteral("contents") : QStringLiteral("marker");
        const int archiveSize = archive->getAllSyncIds().size();
        QVERIFY(refuseInserts(path, table, true, event));
        // What the synchronisation and the archive screen hear.
        QSignalSpy archived(UserContents::instance(), &UserContents::contentChanged);
        MessageBox::Recorder boxes;
        controller->saveMarkers(QStringLiteral("[]"));
        QVERIFY(refuseInserts(path, table, false, event));

        QCOMPARE(archived.count(), 0);
        // The user is told that the save failed.
        QCOMPARE(boxes.count(MessageBox::Kind::Information), 1);
        QCOMPARE(im->getMarkers(articleId), stored);
        QCOMPARE(im->getMarkersSyncId(articleId), syncId);
        QVERIFY(archive->itemExists(syncId));
        QVERIFY(!archive->isItemDeleted(syncId));
        QCOMPARE(archive->getAllSyncIds().size(), archiveSize);

        // The next save goes through and replaces both.
        controller->saveMarkers(QStringLiteral("[]"));
        QCOMPARE(im->getMarkers(articleId), QStringLiteral("[]"));
        const QString newSyncId = im->getMarkersSyncId(articleId);
        QVERIFY(newSyncId != syncId);
        QVERIFY(archive->itemExists(newSyncId));
        QVERIFY(archive->isItemDeleted(syncId));
        // The old record's removal and the new record, once each.
        QCOMPARE(archived.count(), 2);
        QCOMPARE(boxes.count(), 1);
    }

    // A note of the article (text or vocal) whose archive record is refused
    // is not kept either, the user is told, and nothing is announced; one
    // that is written marks the contents as not synchronised.
    void refusedArchiveLeavesNoArticleNote_data()
    {
        QTest::addColumn<bool>("vocal");
        QTest::newRow("text note") << false;
        QTest::newRow("vocal note") << true;
    }

    void refusedArchiveLeavesNoArticleNote()
    {
        QFETCH(bool, vocal);
        IssueManager *im = IssueManager::getInstance();
        auto notes = [&]() {
            return vocal ? im->getVocalNotesByArticle(articleId).size() : im->getTextNotesByArticle(articleId).size();
        };
        auto save = [&]() {
            if (vocal)
                controller->saveNewVocalNote(
                    {{"filename", FileManager::getIssueFolder(QString::fromLatin1(kIssue)) + "vocalNote_3.mp4"},
                     {"duration", 1200}},
                    articleId);
            else
                controller->saveNewNote(articleId, QStringLiteral("Da rivedere"), QStringLiteral("text"));
        };
        ArchiveDbManager *archive = ArchiveDbManager::getInstance();
        const int before = notes();
        const int archiveSize = archive->getAllSyncIds().size();
        // What the synchronisation and the archive screen hear.
        QSignalSpy archived(UserContents::instance(), &UserContents::contentChanged);
        MessageBox::Recorder boxes;

        QVERIFY(refuseInserts(FileManager::getArchiveDbPath(), QStringLiteral("contents"), true));
        save();
        QVERIFY(refuseInserts(FileManager::getArchiveDbPath(), QStringLiteral("contents"), false));
        QCOMPARE(notes(), before);
        QCOMPARE(archive->getAllSyncIds().size(), archiveSize);
        QCOMPARE(archived.count(), 0);
        QCOMPARE(boxes.count(MessageBox::Kind::Information), 1);

        save();
        QCOMPARE(notes(), before + 1);
        QCOMPARE(archive->getAllSyncIds().size(), archiveSize + 1);
        QCOMPARE(archived.count(), 1);
        QCOMPARE(boxes.count(), 1);
    }

    // An article note's edit or removal is done in both halves or in
    // neither: a refusal of the archive record (its new time, its removed
    // mark) or of the local row's removal leaves both files as they were,
    // keeps a vocal note's recording and tells the user; otherwise both
    // change and the contents are marked not synchronised.
    void articleNoteEditOrRemovalIsDoneInBothHalvesOrInNeither_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusing"); // the file whose table refuses, "" for none
        QTest::newRow("edit, archive refuses") << "edit"
                                               << "archive";
        QTest::newRow("edit") << "edit"
                              << "";
        QTest::newRow("removal, archive refuses") << "remove"
                                                  << "archive";
        QTest::newRow("removal, local row stays") << "remove"
                                                  << "local";
        QTest::newRow("removal") << "remove"
                                 << "";
        QTest::newRow("vocal removal, archive refuses") << "remove vocal"
                                                        << "archive";
        QTest::newRow("vocal removal") << "remove vocal"
                                       << "";
    }

    void articleNoteEditOrRemovalIsDoneInBothHalvesOrInNeither()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusing);
        IssueManager *im = IssueManager::getInstance();
        ArchiveDbManager *archive = ArchiveDbManager::getInstance();
        const QString issue = QString::fromLatin1(kIssue);
        const QString audio = FileManager::getIssueFolder(issue) + "vocalNote_edit.mp4";
        const bool vocal = change == QLatin1String("remove vocal");
        MessageBox::Recorder boxes;
        boxes.setDefault([](const MessageBox::Request &) { return MessageBox::Answer::yes(); });
        if (vocal) {
            QFile file(audio);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("AUDIO");
            file.close();
            controller->saveNewVocalNote({{"filename", audio}, {"duration", 1200}}, articleId);
        } else {
            controller->saveNewNote(articleId, QStringLiteral("Prima"), QStringLiteral("text"));
        }
        const ListMapModel notes = vocal ? im->getVocalNotesByArticle(articleId) : im->getTextNotesByArticle(articleId);
        QVERIFY(!notes.isEmpty());
        int newest = 0; // the note just saved
        for (const QVariantMap &note : notes)
            newest = qMax(newest, note.value("id").toInt());
        const QString noteId = QString::number(newest);
        const QString syncId = im->getNoteSyncId(noteId);
        QVERIFY(!syncId.isEmpty());
        auto noteRow = [&]() { return im->getNoteById(noteId); };
        // An old time on the record, so that an edit shows in it.
        QVERIFY(archive->setServerTimestamp(syncId, 1));
        const QVariantMap rowBefore = noteRow();
        const QVariantMap recordBefore = archive->getSyncData(syncId);
        const bool recordRemovedBefore = archive->isItemDeleted(syncId);
        QSignalSpy sync(UserContents::instance(), &UserContents::contentChanged);
        boxes.clear();

        const QString file = refusing == QLatin1String("archive") ? FileManager::getArchiveDbPath()
                                                                  : FileManager::getIssueLocalDbPath(issue);
        const QString table =
            refusing == QLatin1String("archive") ? QStringLiteral("contents") : QStringLiteral("note");
        const QString event =
            refusing == QLatin1String("archive") ? QStringLiteral("UPDATE") : QStringLiteral("DELETE");
        if (!refusing.isEmpty())
            QVERIFY(refuseInserts(file, table, true, event));
        if (change == QLatin1String("edit"))
            controller->updateTextArticleNote(noteId.toInt(), QStringLiteral("Dopo"));
        else if (vocal)
            controller->deleteVocalNote(noteId.toInt(), false);
        else
            controller->deleteArticleNote(noteId.toInt());
        if (!refusing.isEmpty())
            QVERIFY(refuseInserts(file, table, false, event));

        if (!refusing.isEmpty()) {
            QCOMPARE(noteRow(), rowBefore);
            QCOMPARE(archive->getSyncData(syncId), recordBefore);
            QCOMPARE(archive->isItemDeleted(syncId), recordRemovedBefore);
            QCOMPARE(sync.count(), 0);
            QCOMPARE(boxes.count(MessageBox::Kind::Information), 1);
            QCOMPARE(boxes.last().text, QStringLiteral("Save failed"));
            if (vocal)
                QVERIFY(QFile::exists(audio));
            return;
        }
        QCOMPARE(boxes.count(MessageBox::Kind::Information), 0);
        QCOMPARE(sync.count(), 1);
        if (change == QLatin1String("edit")) {
            QCOMPARE(noteRow().value("text").toString(), QStringLiteral("Dopo"));
            QVERIFY(archive->getSyncData(syncId).value("timestamp").toUInt() > 1);
            QVERIFY(!archive->isItemDeleted(syncId));
        } else {
            QVERIFY(im->getNoteSyncId(noteId).isEmpty());
            QVERIFY(archive->isItemDeleted(syncId));
            if (vocal)
                QVERIFY(!QFile::exists(audio));
        }
    }
};

APP_TEST_CLASS(TestArticleFaults)

#include "tst_articlefaults.moc"
