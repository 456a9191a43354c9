#pragma once

// Sessions of the whole program across users and runs: what one user makes
// travels through the class-management server to the same user on another
// data folder and never to another user; what is made survives a quit and
// a restart, and a note reported saved survives a kill.
//
// The test functions are steps of one story and run in their order: each
// builds on the data folders and the server contents the earlier ones left.

#include "samplepublisher/demodata.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

class AppMainWindow;
class DashboardController;
class DashboardMainWidget;
class MasterController;
class ReaderController;

// Leaves a step (a function returning bool) with a warning naming the
// condition that did not hold.
#define SESSIONS_EXPECT(condition)                                                                                     \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            qWarning("%s:%d: not met: %s", __FILE__, __LINE__, #condition);                                            \
            return false;                                                                                              \
        }                                                                                                              \
    } while (false)

namespace Sessions {

// The smallest book that both demo users own.
QString bookCode();

// One pass of the program made by hand, as the entry makes one (the test's
// QApplication stands for the pass's own).
struct Pass {
    Pass();
    ~Pass();
    Pass(const Pass &) = delete;
    Pass &operator=(const Pass &) = delete;

    DashboardController *dashboard() const;
    DashboardMainWidget *dashboardWidget() const;

    AppMainWindow *window = nullptr;
    MasterController *controller = nullptr;
};

// What lies between two passes of one process (the entry's fallback when it
// cannot start itself again): the pass's deferred deletions and the
// process-wide singletons of its user.
void betweenPasses();

// The steps of a user; each returns false (after a warning that says which
// condition failed) when the program does not get there in time.
bool logIn(Pass &pass, const DemoData::Account &account);
bool waitForDashboard(Pass &pass);
bool download(Pass &pass, const QString &code);
ReaderController *openBook(Pass &pass, const QString &code);
void backToDashboard(Pass &pass);
// A run of the synchronisation started from the dashboard's sync panel, to
// its end; false unless it ends synchronised.
bool synchronise(Pass &pass);
// The dashboard's logout, answered Yes, to the restart request.
bool logOut(Pass &pass);

// Whether the class-management requests since the publisher's log was
// cleared asked for the resource list only.
bool onlyListRequests();

// The archive page of the dashboard, loaded afresh: the sync ids of its
// tiles, the user's own and those of others.
QStringList archiveTiles(Pass &pass);

// Rows of a statement on an SQLite file, read on a connection of the test's
// own; empty when the file does not open.
QList<QVariantMap> rows(const QString &dbPath, const QString &statement);
// The answer of "PRAGMA integrity_check" ("ok" for a sound file).
QString integrityCheck(const QString &dbPath);
// Every SQLite file below the folder (by the file header, not by the name).
QStringList databasesBelow(const QString &folder);
// The entries below the folder (the folder too) that are not the user's
// alone (files 0600, folders 0700), each with its mode.
QStringList widerThanOwner(const QString &folder);

// The data folder of the current home.
QString dataFolder();
// Makes the program use another home (and so another data folder).
void useHome(const QString &home);

// The sync ids of the contents one user made on the first page of the book,
// in one of its articles and in the notebook editor.
struct Contents {
    QString note;
    QString bookmark;
    QString pen;
    QString marker;
    QString overlay;
    QString articleNote;    // a note of one of the book's articles
    QString articleMarkers; // the markers of that article (one row)
    QString capture;        // a screen capture of the first page
    QString vocalNote;      // a vocal note of the first page
    QString articleVocalNote;
    QString notebook;   // a notebook (a folder and its archive record)
    QString testReport; // a digital test taken in the reader (a row of the test store)
    QStringList all() const { return local() << notebook << testReport; }
    // Those with a row in the book's user-content tables.
    QStringList local() const
    {
        return {note,        bookmark,       pen,     marker,    overlay,
                articleNote, articleMarkers, capture, vocalNote, articleVocalNote};
    }
    // Those the archive screen lists (it lists notes, captures and notebooks).
    QStringList archiveScreen() const;
};

// The user-content rows of the book's database (table name to rows, by sync id).
QMap<QString, QVariantMap> userContentRows(const QString &code);
// The archive rows, by sync id.
QMap<QString, QVariantMap> archiveRows();

} // namespace Sessions

class TestSessions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    // Synchronisation across users (tst_sessions_users.cpp).
    void studentMakesAndSynchronisesContents();
    void teacherSeesNoneOfThem();
    void studentGetsThemBackOnAnEmptyDataFolder();

    // Runs of the program on one data folder (tst_sessions_restart.cpp).
    void aNewRunKeepsEverything();
    void aKillAfterASavedNoteLosesNothing();
    void whatKilledRunsLeftIsPutRightAtTheStart();

private:
    // Makes the contents on the first page of the open book, then a note
    // and markers of its first article.
    bool makeContents(ReaderController *reader);
    bool makeArticleNote(Sessions::Pass &pass);
    // A screen capture and a vocal note of the first page, a vocal note of
    // the first article, a digital test taken in the reader and a notebook
    // saved in its editor, each through the screen that makes it.
    bool makeOtherContents(Sessions::Pass &pass);
    // Checks that those are back on their screens: the capture's picture,
    // the recordings in the page's and the article's lists, the test's
    // report in the reader's test view, the notebook in its editor.
    bool otherContentsShown(Sessions::Pass &pass, const Sessions::Contents &contents);
    // Takes a digital test of the open book in the reader's test view, hands
    // it in, and has its report shown again; *made (when given) receives the
    // sync id of the stored result.
    bool takeTestAndSeeItsReport(Sessions::Pass &pass, QString *made = nullptr);
    // The reader offers to show the report of the open book's test, and its
    // test view shows it.
    bool testReportShown(Sessions::Pass &pass);
    // Changes the text of the page note and of the article note, each from
    // its own editor, in a later second than they were made.
    bool editNotes(Sessions::Pass &pass);
    // Checks that the reader shows the contents on the first page.
    bool readerShows(ReaderController *reader, const Sessions::Contents &contents, int notes);
    bool readerShowsNothing(ReaderController *reader);

    std::unique_ptr<QTemporaryDir> m_secondHome;
    QString m_firstHome;
    Sessions::Contents m_made;
    // The student's rows as made, for the comparison after the round trip.
    QMap<QString, QVariantMap> m_madeRows;
    QString m_killedNote;
};
