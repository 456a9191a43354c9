/*
 * Builds a fixed-size panel with three stacked pages, one for each synchronisation state, and
 * shows the page its caller picks. It runs no synchronisation itself: the buttons are wired
 * straight to the popup's own signals, and the owner answers them and then calls one of the three
 * state setters. The constructor builds the pages first, then the stack that holds them, then the
 * outer layout with the failure line and the close button. The failure line lies outside the
 * stack, so each setter has to settle its visibility along with the page.
 */
#include "sync/syncpopup.h"

#include "sync/sync.h"

#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const char *const HEADING_STYLE = "font-size: 14px; color: #1C1C1C; font-weight: bold";

// One page: heading, text, picture and button, centred in a column.
QWidget *buildPage(const QString &heading, const QString &textStyle, const QString &text, QLabel **picture,
                   QPushButton **button, const QString &buttonText)
{
    // The page starts without a parent. Its labels and button become its children at setLayout(),
    // and the page itself becomes a child of the popup once the stacked layout is part of the
    // popup's layout. Picture and button go back through the out parameters because the caller
    // fills the one and connects the other.
    auto *page = new QWidget();
    page->setAutoFillBackground(true);
    auto *headingLabel = new QLabel();
    headingLabel->setStyleSheet(QLatin1String(HEADING_STYLE));
    headingLabel->setText(heading);
    headingLabel->setWordWrap(false);
    auto *textLabel = new QLabel();
    textLabel->setStyleSheet(textStyle);
    textLabel->setText(text);
    textLabel->setAlignment(Qt::AlignJustify);
    textLabel->setMinimumSize(300, 50);
    textLabel->setWordWrap(true);
    *picture = new QLabel();
    *button = new QPushButton(buttonText);
    auto *layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(headingLabel, 0, Qt::AlignCenter);
    layout->addSpacing(10);
    layout->addWidget(textLabel, 0, Qt::AlignCenter);
    layout->addSpacing(5);
    layout->addWidget(*picture, 0, Qt::AlignCenter);
    layout->addSpacing(10);
    layout->addWidget(*button, 0, Qt::AlignCenter);
    page->setLayout(layout);
    return page;
}

} // namespace

SyncPopup::SyncPopup(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setMinimumSize(350, 400);
    setMaximumSize(350, 400);
    // Given a parent, the popup becomes a frameless window of its own that blocks the parent
    // window while it is shown. Without one it keeps the default window flags.
    if (parent) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setWindowModality(Qt::WindowModal);
    }
    // The three pages must exist before initStackedLayout() runs, since it adds them to the stack
    // through their member pointers.
    initSyncedStateWidget();
    initNotSyncedStateWidget();
    initSyncingStateWidget();
    initStackedLayout();

    auto *closeButton = new QPushButton(QStringLiteral("Chiudi"));
    // The click is only passed on as a signal; hiding or deleting the popup is left to whoever is
    // connected.
    connect(closeButton, &QPushButton::clicked, this, &SyncPopup::closePopup);
    auto *layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addStretch();
    layout->addLayout(stackedLayout);
    // Below the not-synced page: that the last run failed, and when the
    // next try comes.
    failureLine = new QLabel();
    failureLine->setStyleSheet(QStringLiteral("font-size: 12px; color: #B00020;"));
    failureLine->setWordWrap(true);
    failureLine->setAlignment(Qt::AlignCenter);
    failureLine->setMinimumWidth(300);
    failureLine->hide();
    layout->addSpacing(10);
    layout->addWidget(failureLine, 0, Qt::AlignCenter);
    layout->addStretch();
    // The close button belongs to the outer layout, not to a page, so it stays in place whichever
    // state is shown.
    layout->addWidget(closeButton, 0, Qt::AlignCenter);
    setLayout(layout);
}

void SyncPopup::initSyncedStateWidget()
{
    QLabel *picture = nullptr;
    QPushButton *button = nullptr;
    syncedStateWidget = buildPage(QStringLiteral("Tutti i tuoi contenuti sono sincronizzati!"),
                                  QStringLiteral("font-size: 12px; color: #717171"),
                                  QStringLiteral("Effettua la Sincronizzazione Cloud sui tuoi device per poter "
                                                 "disporre di tutti i tuoi contenuti aggiornati."),
                                  &picture, &button, QStringLiteral("Avvia sincronizzazione"));
    picture->setPixmap(QPixmap(QStringLiteral(":/sync/icons/sync/cloud_synced.png")));
    connect(button, &QPushButton::clicked, this, &SyncPopup::startSync);
}

void SyncPopup::initNotSyncedStateWidget()
{
    QLabel *picture = nullptr;
    QPushButton *button = nullptr;
    notSyncedStateWidget = buildPage(QStringLiteral("I tuoi contenuti non sono sincronizzati!"),
                                     QStringLiteral("font-size: 12px; color: #717171;"),
                                     QStringLiteral("Avvia subito la sincronizzazione per avere tutti i tuoi "
                                                    "contenuti di Quilara sempre aggiornati e disponibili su tutti "
                                                    "i tuoi device."),
                                     &picture, &button, QStringLiteral("Avvia sincronizzazione"));
    picture->setPixmap(QPixmap(QStringLiteral(":/sync/icons/sync/cloud_not-synced.png")));
    connect(button, &QPushButton::clicked, this, &SyncPopup::startSync);
}

void SyncPopup::initSyncingStateWidget()
{
    QLabel *picture = nullptr;
    QPushButton *button = nullptr;
    syncingStateWidget = buildPage(QStringLiteral("Sincronizzazione Cloud in corso..."),
                                   QStringLiteral("font-size: 12px; color: #717171"),
                                   QStringLiteral("Al termine della sincronizzazione tutti i contenuti di Quilara "
                                                  "saranno aggiornati e disponibili su tutti i tuoi device."),
                                   &picture, &button, QStringLiteral("Interrompi sincronizzazione"));
    // QLabel does not take ownership of a movie, so the label is made its parent and deletes it.
    // The empty format lets Qt detect the image type from the data.
    auto *movie = new QMovie(QStringLiteral(":/sync/icons/sync/cloud_syncing.gif"), QByteArray(), picture);
    picture->setMovie(movie);
    movie->start();
    connect(button, &QPushButton::clicked, this, &SyncPopup::stopSync);
}

void SyncPopup::initStackedLayout()
{
    stackedLayout = new QStackedLayout();
    stackedLayout->setContentsMargins(0, 0, 0, 0);
    stackedLayout->addWidget(syncedStateWidget);
    stackedLayout->addWidget(syncingStateWidget);
    stackedLayout->addWidget(notSyncedStateWidget);
    // Selected directly and not through setSyncedStateWidget(), which would use failureLine before
    // the constructor has created it.
    stackedLayout->setCurrentWidget(syncedStateWidget);
}

void SyncPopup::setSyncedStateWidget()
{
    failureLine->hide();
    stackedLayout->setCurrentWidget(syncedStateWidget);
}

void SyncPopup::setSyncingStateWidget()
{
    failureLine->hide();
    stackedLayout->setCurrentWidget(syncingStateWidget);
}

// The only setter that can show the failure line. It asks Sync for the outcome and the next try at
// the moment of the call, so the text does not follow later changes until the setter is called
// again. The time carries no date: five past two in the afternoon reads "14:05".
void SyncPopup::setNotSyncedStateWidget()
{
    if (Sync::lastRunFailed()) {
        const QDateTime next = Sync::nextTryTime();
        failureLine->setText(tr("The last synchronisation failed. It will be tried again at %1.")
                                 .arg(next.toString(QStringLiteral("HH:mm"))));
        failureLine->show();
    } else {
        failureLine->hide();
    }
    stackedLayout->setCurrentWidget(notSyncedStateWidget);
}

QWidget *SyncPopup::currentPage() const { return stackedLayout->currentWidget(); }
