#include "shellchild.h"

#include "accounts/loginpopup.h"
#include "downloads/issuedownloadmanager.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "readercontroller/readercontroller.h"
#include "readerscreen/readermainwidget.h"
#include "readerscreen/scene/readerview.h"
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
#include <QImageReader>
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
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The process's resident memory, MB; -1 when unknown.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Watches the pass and acts at each step of the mode; every check runs on a
// paint (the moments measured are paints) and on a short timer for the
// steps that paint nothing of their own.
class Watch : public QObject
{
public:
    Watch(const QString &mode, const QString &code, MasterController *controller)
        : m_mode(mode)
        , m_code(code)
        , m_controller(controller)
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { step(nullptr); });
        m_poll.start(20);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            step(static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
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

    static bool isInside(const QWidget *widget, const QWidget *ancestor)
    {
        return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
    }

    void finish(const QString &line)
    {
        if (m_done)
            return;
        m_done = true;
        say(line);
        QCoreApplication::exit(0);
    }

    void step(QWidget *painted)
    {
        if (m_done)
            return;
        if (m_mode == QLatin1String("setup"))
            setupStep();
        else if (m_mode == QLatin1String("start"))
            startStep(painted);
        else if (m_mode == QLatin1String("open"))
            openStep(painted);
    }

    void setupStep()
    {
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
            if (!user || !pass || !login)
                return;
            user->setText(QString::fromUtf8(DemoData::STUDENT.username));
            pass->setText(QString::fromUtf8(DemoData::STUDENT.password));
            m_loginSent = true;
            login->click();
            return;
        }
        if (!shownDashboard())
            return;
        IssueDownloadManager *downloads = m_controller->issueDownloader();
        // Ready once installed: the tile offers to read it.
        BookThumb *tile = shownDashboard()->dashGrid()->tile(m_code);
        if (downloads->isDownloaded(m_code) && tile && tile->currentPage() == int(BookThumb::InstalledPage)) {
            finish(QStringLiteral("ready"));
            return;
        }
        if (!m_downloadAsked) {
            m_downloadAsked = true;
            m_controller->dashboard()->downloadIssue(m_code);
        }
    }

    void startStep(QWidget *painted)
    {
        DashboardMainWidget *w = shownDashboard();
        if (w && isInside(painted, w))
            finish(QStringLiteral("shown"));
    }

    void openStep(QWidget *painted)
    {
        if (!m_pressAsked) {
            DashboardMainWidget *w = shownDashboard();
            BookThumb *tile = w ? w->dashGrid()->tile(m_code) : nullptr;
            if (!tile || tile->currentPage() != int(BookThumb::InstalledPage))
                return;
            // Pressed from the event loop, not from inside a paint.
            QPushButton *read = tile->readButton();
            QTimer::singleShot(0, read, [this, read] {
                m_pressed.start();
                read->click();
                m_switched = m_pressed.nsecsElapsed() / 1e6;
            });
            m_pressAsked = true;
            return;
        }
        ReaderController *reader = m_controller->reader();
        if (!reader || !painted || !m_pressed.isValid())
            return;
        ReaderView *view = reader->getMainWidget()->getReaderView();
        if (m_controller->screens()->currentWidget() != reader->getMainWidget() || !isInside(painted, view))
            return;
        // The first page stands alone on one side of the scene, first as its
        // thumbnail; drawn, it is larger than the thumbnail.
        if (m_thumbWidth < 0)
            m_thumbWidth = QImageReader(FileManager::getPageThumbPath(m_code, 1)).size().width();
        const int thumbWidth = m_thumbWidth;
        const auto drawn = [thumbWidth](const PageGraphicsPixmap *page) {
            return page && !page->pixmap().isNull() && thumbWidth > 0 && page->pixmap().width() > thumbWidth;
        };
        if (drawn(view->getLeftPage()) || drawn(view->getRightPage()))
            finish(QStringLiteral("opened %1 %2 %3")
                       .arg(m_pressed.nsecsElapsed() / 1e6, 0, 'f', 1)
                       .arg(m_switched, 0, 'f', 1)
                       .arg(residentMb(), 0, 'f', 1));
    }

public:
    // Where the pass stands, for a run that timed out.
    QString state() const
    {
        DashboardMainWidget *w = shownDashboard();
        BookThumb *tile = w ? w->dashGrid()->tile(m_code) : nullptr;
        ReaderController *reader = m_controller->reader();
        const ReaderView *view = reader ? reader->getMainWidget()->getReaderView() : nullptr;
        const auto shown = [](const PageGraphicsPixmap *page) {
            return page ? (page->pixmap().isNull() ? "empty" : "drawn") : "none";
        };
        return QStringLiteral("dashboard %1, tile page %2, pressed %3, reader %4, pages %5 %6")
            .arg(w ? "shown" : "not shown")
            .arg(tile ? tile->currentPage() : -1)
            .arg(m_pressed.isValid() ? "yes" : "no")
            .arg(reader ? "made" : "none")
            .arg(shown(view ? view->getLeftPage() : nullptr), shown(view ? view->getRightPage() : nullptr));
    }

private:
    QString m_mode;
    QString m_code;
    MasterController *m_controller;
    QTimer m_poll;
    QElapsedTimer m_pressed;
    double m_switched = 0; // the press handled: the reader screen in place
    int m_thumbWidth = -1; // of the first page's thumbnail, once read
    bool m_pressAsked = false;
    bool m_loginSent = false;
    bool m_downloadAsked = false;
    bool m_done = false;
};

} // namespace

int runShellChild(const QStringList &arguments)
{
    const int at = arguments.indexOf(QStringLiteral("--child"));
    const QString mode = arguments.value(at + 1);
    const QString code = mode == QLatin1String("start") ? QString() : arguments.value(at + 2);
    const int editionAt = arguments.indexOf(QStringLiteral("--edition"));
    QFile editionFile(arguments.value(editionAt + 1));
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
    Watch watch(mode, code, controller);
    qApp->installEventFilter(&watch);
    controller->setMainWindow(window);
    QTimer::singleShot(mode == QLatin1String("setup") ? 600000 : 60000, qApp, [&watch] {
        say(QStringLiteral("timeout: ") + watch.state());
        QCoreApplication::exit(1);
    });
    const int result = QApplication::exec();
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
    while (!run.ok && clock.elapsed() < timeoutMs && process.waitForReadyRead(timeoutMs)) {
        out += process.readAllStandardOutput();
        for (const QByteArray &raw : out.split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            for (const QString &word : expected) {
                if (line.startsWith(word)) {
                    run.untilLineMs = clock.nsecsElapsed() / 1e6;
                    run.line = line;
                    run.ok = true;
                }
            }
        }
    }
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return run;
}

void removeCatalogues(const QString &home)
{
    QDirIterator it(home + QStringLiteral("/DURONA"), {QStringLiteral("catalog.sqlite")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}
