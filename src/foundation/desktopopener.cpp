#include "foundation/desktopopener.h"

#include "foundation/messagebox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace {

QPointer<DesktopOpener> &installed()
{
    static QPointer<DesktopOpener> opener;
    return opener;
}

// The address as the log may show it: no user, query or fragment.
QString logged(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

// The openers let go at the end, kept here for the rest of the run: a
// QProcess that is deleted ends its process.
QList<QProcess *> &releasedOpeners()
{
    static QList<QProcess *> processes;
    return processes;
}

} // namespace

DesktopOpener::DesktopOpener(QObject *parent)
    : QObject(parent)
{}

DesktopOpener::~DesktopOpener()
{
    for (QProcess *process : findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->setParent(nullptr);
        releasedOpeners().append(process);
    }
}

void DesktopOpener::install()
{
    if (!QCoreApplication::instance())
        return;
    if (!installed())
        installed() = new DesktopOpener(QCoreApplication::instance());
    for (const char *scheme : {"http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), installed(), "open");
}

void DesktopOpener::tellNotOpened()
{
    showInformationBox(QCoreApplication::translate("LinkGuard", "The link could not be opened"),
                       QCoreApplication::translate("LinkGuard",
                                                   "This computer has no program to open the address with (such "
                                                   "as a web browser). Install one, or open the address on another "
                                                   "device."));
}

void DesktopOpener::open(const QUrl &url)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        qWarning() << "DesktopOpener::open() No xdg-open to open" << logged(url);
        tellNotOpened();
        return;
    }
    auto *process = new QProcess(this);
    process->setProgram(opener);
    process->setArguments({QString::fromUtf8(url.toEncoded())});
    // What the opener and the browser say goes to the program's own output.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    connect(process, &QProcess::errorOccurred, this, [process, url](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        qWarning() << "DesktopOpener::open() Unable to start" << process->program() << "for" << logged(url);
        process->deleteLater();
        tellNotOpened();
    });
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [process, url, clock](int code, QProcess::ExitStatus status) {
                process->deleteLater();
                if (status == QProcess::NormalExit && code == 0)
                    return;
                qWarning() << "DesktopOpener::open()" << process->program() << "could not open" << logged(url)
                           << "exit code" << code;
                if (clock.elapsed() < watchMs)
                    tellNotOpened();
            });
    process->start();
}
