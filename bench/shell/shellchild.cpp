/*
 * Runs one pass of the program in a child process to prepare its data, and gives the parent the
 * means to start such a child and wait for its word. runShellChild loads the edition, builds the
 * main window and controller, and leaves the driving to Watch, which looks at the program's state
 * on paints and timer ticks and takes the next step that state allows. The pass ends through the
 * event loop's exit code: 0 once the books are installed, 1 on the time limit; bad arguments give
 * 2 before any window exists. On the parent's side, runChild reads the child's lines from a pipe
 * and notes when the expected one came.
 */
#include "shellchild.h"

#include "accounts/loginpopup.h"
#include "downloads/issuedownloadmanager.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "samplepublisher/demodata.h"
#include "shell/applicationpass.h"
#include "shell/appmainwindow.h"
#include "shell/dashboard/bookgridwidget.h"
#include "shell/dashboard/bookthumb.h"
#include "shell/dashboard/dashboardcontroller.h"
#include "shell/dashboard/dashboardmainwidget.h"
#include "shell/mastercontroller.h"
#include "shell/startupseams.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &line)
{
    // The flush matters because standard output into a pipe is buffered in blocks: without it the
    // parent would not see the line while the child still runs.
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Watches the pass and takes its next step: on every paint and on a short
// timer for the steps that paint nothing of their own.
class Watch : public QObject
{
public:
    Watch(const QStringList &codes, MasterController *controller)
        : m_codes(codes)
        , m_controller(controller)
    {
        // The timer needs the event loop, so no step is taken before exec() runs in runShellChild.
        connect(&m_poll, &QTimer::timeout, this, [this] { step(); });
        m_poll.start(20);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on the application and so sees the events of all its objects. The event
        // is passed on afterwards, so the widget still paints as usual.
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            step();
        return QObject::eventFilter(watched, event);
    }

private:
    // Null until the dashboard is the current screen, is visible and its grid has at least one
    // book. An empty grid counts as not shown, so step() asks for no tile before the books are
    // listed.
    DashboardMainWidget *shownDashboard() const
    {
        DashboardController *dash = m_controller->dashboard();
        if (!dash || !dash->getMainWidget() || !m_controller->screens())
            return nullptr;
        DashboardMainWidget *w = dash->getMainWidget();
        if (m_controller->screens()->currentWidget() != w || !w->isVisible() || w->dashGrid()->codes().isEmpty())
            return nullptr;
        return w;
    }

    // Prints the closing line once and asks the event loop to end. exit() returns at once and
    // events may still arrive before the loop stops, which is why m_done also guards step().
    void finish(const QString &line)
    {
        if (m_done)
            return;
        m_done = true;
        say(line);
        QCoreApplication::exit(0);
    }

    // Takes at most one action a call and returns, leaving the program to react before the next
    // look. With codes A and B, the first call that finds the dashboard asks for A, later calls
    // return at A until it is installed, then one asks for B, and "ready" follows when both pass.
    void step()
    {
        if (m_done)
            return;
        // While the controller has a login popup nothing else is tried. After the login is sent,
        // the steps wait here until loginPopup() gives null.
        if (LoginPopup *popup = m_controller->loginPopup()) {
            if (m_loginSent || !popup->isVisible())
                return;
            QLineEdit *user = nullptr, *pass = nullptr;
            for (QLineEdit *e : popup->findChildren<QLineEdit *>()) {
                if (e->placeholderText() == QLatin1String("Username"))
                    user = e;
                else if (e->placeholderText() == QLatin1String("Password"))
                    pass = e;
            }
            QPushButton *login = nullptr;
            for (QPushButton *b : popup->findChildren<QPushButton *>())
                if (b->text() == QLatin1String("Login"))
                    login = b;
            // Fields and button are found by their visible texts, so a change of wording in the
            // popup leaves one of them null and the pass waits here until the time limit.
            if (!user || !pass || !login)
                return;
            user->setText(QString::fromUtf8(DemoData::STUDENT.username));
            pass->setText(QString::fromUtf8(DemoData::STUDENT.password));
            // Set before the click, since the click may run code that paints and so enters step()
            // again; the login must not be sent twice.
            m_loginSent = true;
            login->click();
            return;
        }
        if (!shownDashboard())
            return;
        IssueDownloadManager *downloads = m_controller->issueDownloader();
        // Ready once every book is installed: each tile offers to read it.
        // The books are downloaded one after the other.
        for (const QString &code : m_codes) {
            BookThumb *tile = shownDashboard()->dashGrid()->tile(code);
            // Both are needed: the download manager must hold the book and the tile must have
            // turned to its installed page. A book already installed at the start passes without
            // being asked for.
            if (downloads->isDownloaded(code) && tile && tile->currentPage() == int(BookThumb::InstalledPage))
                continue;
            // A book is asked for once. If its download fails it is not tried again, and state()
            // then shows it among those asked while its tile is on another page.
            if (!m_downloadAsked.contains(code)) {
                m_downloadAsked << code;
                m_controller->dashboard()->downloadIssue(code);
            }
            return;
        }
        finish(QStringLiteral("ready"));
    }

public:
    // Where the pass stands, for a run that timed out.
    QString state() const
    {
        DashboardMainWidget *w = shownDashboard();
        QStringList tiles;
        for (const QString &code : m_codes) {
            BookThumb *tile = w ? w->dashGrid()->tile(code) : nullptr;
            // Page -1 means that there is no tile to ask, either because the dashboard is not
            // shown or because the grid has none for this code.
            tiles << QStringLiteral("%1 page %2").arg(code).arg(tile ? tile->currentPage() : -1);
        }
        return QStringLiteral("dashboard %1, tiles %2, login sent %3, downloads asked %4")
            .arg(w ? "shown" : "not shown", tiles.join(QStringLiteral(", ")), m_loginSent ? "yes" : "no",
                 m_downloadAsked.join(QLatin1Char(' ')));
    }

private:
    QStringList m_codes;
    MasterController *m_controller;
    QTimer m_poll;
    bool m_loginSent = false;
    QStringList m_downloadAsked;
    bool m_done = false;
};

} // namespace

int runShellChild(const QStringList &arguments)
{
    const int at = arguments.indexOf(QStringLiteral("--child"));
    if (arguments.value(at + 1) != QLatin1String("setup")) {
        say(QStringLiteral("unknown mode"));
        return 2;
    }
    // An empty list of codes makes the pass ready as soon as the dashboard shows.
    const QStringList codes = arguments.value(at + 2).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int editionAt = arguments.indexOf(QStringLiteral("--edition"));
    QFile editionFile(arguments.value(editionAt + 1));
    // The index is tested first: without --edition it is -1 and the path above would be the
    // argument at 0, the program itself, which must not be opened as an edition.
    if (editionAt < 0 || !editionFile.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("no edition file"));
        return 2;
    }
    EditionConfig::loadForTests(QJsonDocument::fromJson(editionFile.readAll()).object());
    // No dialog may wait for a person: every box is answered No.
    MessageBox::setAnswerer([](const MessageBox::Request &) { return MessageBox::Answer::no(); });

    ApplicationShell::installStartupSeams();
    auto *window = new AppMainWindow(nullptr);
    auto *controller = new MasterController(nullptr);
    Watch watch(codes, controller);
    // Installed before the controller gets its window, so the watch is in place for the first
    // paints.
    qApp->installEventFilter(&watch);
    controller->setMainWindow(window);
    // Ten minutes for the whole pass, after which the state is printed to tell which step it was
    // waiting at.
    QTimer::singleShot(600000, qApp, [&watch] {
        say(QStringLiteral("timeout: ") + watch.state());
        QCoreApplication::exit(1);
    });
    const int result = QApplication::exec();
    // The filter goes before the controller does, because a paint during the teardown would
    // otherwise make step() use a controller being deleted.
    qApp->removeEventFilter(&watch);
    delete controller;
    delete window;
    return result;
}

ChildRun runChild(const QString &program, const QStringList &arguments, const QStringList &expected, const QString &log,
                  int timeoutMs)
{
    ChildRun run;
    QProcess process;
    process.setStandardErrorFile(log, QIODevice::Append);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray out;
    // The wait also fails when the child ends or closes its output, so a child that dies early
    // ends the loop before the time is up, with ok still false.
    while (!run.ok && clock.elapsed() < timeoutMs && process.waitForReadyRead(timeoutMs)) {
        out += process.readAllStandardOutput();
        // All output so far is split again after each read, so a line that came in two pieces is
        // matched once it is joined.
        for (const QByteArray &raw : out.split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            for (const QString &word : expected) {
                if (line.startsWith(word)) {
                    // Nanoseconds to milliseconds with the fraction kept: 1234500000 gives 1234.5.
                    // The clock began before start(), so creating the process is included.
                    run.untilLineMs = clock.nsecsElapsed() / 1e6;
                    run.line = line;
                    run.ok = true;
                }
            }
        }
    }
    // The child gets 30 seconds to end by itself, so that it can finish its own teardown after
    // printing its line, and is killed after that.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return run;
}

void removeCatalogues(const QString &home)
{
    // Searches subfolders at any depth for this one file name and leaves other files alone. A data
    // folder that does not exist gives no entries.
    QDirIterator it(home + QStringLiteral("/DURONA"), {QStringLiteral("catalog.sqlite")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}
