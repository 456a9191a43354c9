// A run of the program for the session tests to kill. It runs one pass the
// way the entry does, with the test edition (the file SESSIONS_EDITION
// names), logs in with the credentials stored in its data folder, opens the
// book SESSIONS_BOOK on its first page and adds a text note there through
// the reader. As soon as the reader reports the note saved it writes
// "NOTE SAVED <sync id>" on its standard output, then goes on running until
// it is killed. On any other outcome it ends with code 1.

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "readercontroller/readercontroller.h"
#include "readerscreen/notelistpopup.h"
#include "readerscreen/notepopup.h"
#include "readerscreen/readermainwidget.h"
#include "shell/applicationpass.h"
#include "shell/appmainwindow.h"
#include "shell/dashboard/bookgridwidget.h"
#include "shell/dashboard/dashboardcontroller.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "shell/mastercontroller.h"
#include "shell/startupseams.h"
#include "testsupport/testsupport.h"
#include "usercontents/usercontents.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimer>
#include <QtDebug>

#include <cstdio>

namespace {

bool fail(const char *what)
{
    std::fprintf(stderr, "tst_sessions_child: %s\n", what);
    std::fflush(stderr);
    QCoreApplication::exit(1);
    return false;
}

QSet<QString> noteIds(const QString &pageId)
{
    QSet<QString> ids;
    for (const QVariantMap &note : IssueManager::getInstance()->getTextNotesByPage(pageId))
        ids.insert(note.value("sync_id").toString());
    return ids;
}

bool saveNote(MasterController &controller, const QString &code)
{
    if (!TestSupport::waitUntil([&] { return controller.dashboard() != nullptr; }, 30000))
        return fail("no dashboard");
    DashboardMainWidget *w = controller.dashboard()->getMainWidget();
    if (!TestSupport::waitUntil([&] { return w->dashGrid()->tile(code) != nullptr; }, 15000))
        return fail("the book is not on the dashboard");
    emit controller.dashboard()->readIssue(code);
    ReaderController *reader = controller.reader();
    if (!reader)
        return fail("no reader");
    ReaderMainWidget *screen = reader->getMainWidget();
    QWidget *window = screen->window();
    // The first page: on the right when the reader opens on a spread.
    const PagePosition side =
        reader->getCurrentPageId(PagePositionLeft).isEmpty() ? PagePositionRight : PagePositionLeft;
    const QString pageId = reader->getCurrentPageId(side);
    const QSet<QString> before = noteIds(pageId);

    // The page has notes already: the new one is added from their list.
    emit screen->insertNote(side, QStringLiteral("text"));
    if (NoteListPopup *list = window->findChild<NoteListPopup *>(); list && list->isVisible())
        emit list->addNote(pageId, QStringLiteral("text"));
    NotePopup *editor = window->findChild<NotePopup *>();
    if (!editor || !editor->isVisible())
        return fail("no note editor");

    QObject::connect(UserContents::instance(), &UserContents::contentChanged, reader, [pageId, before] {
        const QSet<QString> added = noteIds(pageId) - before;
        if (added.size() != 1) {
            fail("the saved note is not in the book's contents");
            return;
        }
        std::printf("NOTE SAVED %s\n", qPrintable(*added.begin()));
        std::fflush(stdout);
    });
    emit editor->newPageNoteInplace(pageId, QStringLiteral("Scritta prima della fine"), QStringLiteral("text"));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // As the entry does first.
    FileManager::makeNewFilesOwnerOnly();
    QApplication app(argc, argv);
    QFile edition(qEnvironmentVariable("SESSIONS_EDITION"));
    if (!edition.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tst_sessions_child: no edition file\n");
        return 1;
    }
    EditionConfig::loadForTests(QJsonDocument::fromJson(edition.readAll()).object());
    const QString code = qEnvironmentVariable("SESSIONS_BOOK");

    ApplicationShell::installStartupSeams();
    AppMainWindow window;
    MasterController controller;
    controller.setMainWindow(&window);
    QTimer::singleShot(0, &controller, [&controller, code] { saveNote(controller, code); });
    return QCoreApplication::exec();
}
