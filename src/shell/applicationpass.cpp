#include "shell/applicationpass.h"

#include "accounts/user.h"
#include "epub/tabcontentsdbmanager.h"
#include "extras/extrasmanager.h"
#include "extras/vitrinexpandbutton.h"
#include "extras/vitrinsearchengine.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "issuedata/catalogmanager.h"
#include "issuedata/issuemanager.h"
#include "readerscreen/previews/vitrinmainwidget.h"
#include "readerscreen/readercontentsearch.h"
#include "shell/appmainwindow.h"
#include "shell/mastercontroller.h"
#include "shell/vitrinsearchseam.h"
#include "sync/sync.h"
#include "usercontents/archivedbmanager.h"

#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QList>
#include <QTranslator>
#include <QVector>
#include <QtDebug>

#include <unistd.h>

namespace {

bool credentialsFileExists()
{
    return QFile::exists(FileManager::getAppFolder() + FileManager::getCredentialsFileName());
}

} // namespace

namespace ApplicationShell {

void installStartupSeams()
{
    ReaderContentSearch::setProvider([](QWidget *screen) { return new VitrinReaderContentSearch(screen); },
                                     [] { VitrinSearchEngine::destroy(); });
    VitrinMainWidget::setExpandButtonProvider([](QWidget *parent, std::function<void()> clicked) -> QWidget * {
        auto *button = new VitrinExpandButton(parent);
        QObject::connect(button, &VitrinExpandButton::vitrinButtonClicked, button, std::move(clicked));
        return button;
    });
}

QList<QTranslator *> installTranslations(const QString &programFolder)
{
    QList<QTranslator *> installed;
    // Qt's own catalogue (qt_it names the base, multimedia and script ones)
    // first, so that the program's texts take precedence where both speak.
    auto *qt = new QTranslator(nullptr);
    const QString qtFile = QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_it.qm");
    if (qt->load(qtFile) && QCoreApplication::installTranslator(qt)) {
        installed.append(qt);
    } else {
        delete qt;
        qWarning().noquote() << "Qt's Italian translation not found at" << qtFile
                             << "- standard buttons and dialogs stay in English";
    }

    auto *translator = new QTranslator(nullptr);
    const bool loaded = translator->load(programFolder + QStringLiteral("/calvise_it.qm"), QString(), QString(),
                                         QString());
    const bool done = QCoreApplication::installTranslator(translator);
    qWarning().noquote() << QStringLiteral("Loaded succesfully?%1! Installed succesfully?%2!")
                                .arg(loaded ? QStringLiteral("true") : QStringLiteral("false"),
                                     done ? QStringLiteral("true") : QStringLiteral("false"));
    installed.append(translator);
    return installed;
}

int runPass()
{
    const QList<QTranslator *> translators = installTranslations(QCoreApplication::applicationDirPath());

    auto *window = new AppMainWindow(nullptr);
    window->setContextMenuPolicy(Qt::NoContextMenu);
    window->setWindowIcon(QIcon(QStringLiteral(":/icons/icon/icon-mac.png")));
    window->setWindowFlags(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

    auto *controller = new MasterController(nullptr);
    controller->setMainWindow(window);

    const int result = QCoreApplication::exec();

    if (result != AppMainWindow::RESTART_CODE && credentialsFileExists()) {
        if (showQuestionBox(QObject::tr("Do you want to log out before quit?"), QString(), QObject::tr("Yes"),
                            QObject::tr("No")))
            User::deleteCredentials();
    }

    delete controller;
    delete window;
    for (QTranslator *t : translators) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    return result;
}

void resetProcessSingletons()
{
    CatalogManager *catalog = CatalogManager::getInstance();
    catalog->closeDatabase();
    catalog->setUserReleaseCodes(QStringList());

    IssueManager *issue = IssueManager::getInstance();
    issue->closeIssueDb();
    issue->closeLocalDb();
    issue->closeSearchDb();
    issue->clearAreas();
    IssueManager::resetTeacherFlag();

    ArchiveDbManager::destroy();
    Sync::destroy();
    ExtrasManager::destroy();
    VitrinSearchEngine::destroy();
    TabContentsDbManager::destroy();
}

bool restartProcess(const QByteArrayList &arguments)
{
    if (arguments.isEmpty())
        return false;
    QVector<char *> argv;
    QByteArrayList copies = arguments;
    for (QByteArray &a : copies)
        argv.append(a.data());
    argv.append(nullptr);
    execv("/proc/self/exe", argv.data());
    qWarning() << "ApplicationShell::restartProcess() Unable to start the program again:" << strerror(errno);
    return false;
}

} // namespace ApplicationShell
