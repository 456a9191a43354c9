/*
 * Lays out the bar's buttons and translates their clicks into the bar's own signals. The section
 * buttons are also wired to each other, so that a click on one deselects the rest, while the
 * action buttons share a single signal that tells them apart by id. The selection setters let
 * other code change the highlight without a click. The bar paints its own background.
 */
#include "shell/dashboard/mainbar.h"

#include "accounts/user.h"
#include "foundation/iconpaths.h"
#include "shell/dashboard/barbutton.h"
#include "shell/dashboard/dashboardimages.h"
#include "shell/dashboard/userspace.h"

#include <QPainter>
#include <QVBoxLayout>

MainBar::MainBar(QWidget *parent)
    : QWidget(parent)
{
    // Equal minimum and maximum fix the width at 225, so the expanding policy only has an effect
    // on the height.
    setMinimumWidth(225);
    setMaximumWidth(225);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_userSpace =
        new UserSpace(QString(), tr("Hi"), QStringLiteral(":/icons/icons/dashboard_mainbar/unknown_user_big.png"));
    // Needs m_userSpace, so it can only run once the user box has been made.
    showUserName();
    layout->addSpacing(40);
    layout->addWidget(m_userSpace);
    layout->addSpacing(10);

    m_dash = new BarButton(QStringLiteral("I miei libri"), IconPaths::getMainBarDashboardIcon(),
                           IconPaths::getMainBarDashboardActiveIcon(), QStringLiteral("dash"), true);
    m_books = new BarButton(QStringLiteral("Preview"), IconPaths::getMainBarBooksIcon(),
                            IconPaths::getMainBarBooksActiveIcon(), QStringLiteral("books"), true);
    m_archive = new BarButton(QStringLiteral("Archivio"), IconPaths::getMainBarArchiveIcon(),
                              IconPaths::getMainBarArchiveActiveIcon(), QStringLiteral("archive"), true);
    m_agorix = new BarButton(QStringLiteral("Area web riservata"), IconPaths::getMainBarAgorixIcon(),
                             IconPaths::getMainBarAgorixActiveIcon(), QStringLiteral("agorix"), true);
    const QList<BarButton *> sections{m_dash, m_books, m_archive, m_agorix};
    for (BarButton *b : sections) {
        b->setSelectable(true);
        layout->addWidget(b);
    }
    // The first two sections share openDashboard() and are told apart by the id given here; the
    // other two have signals of their own.
    connect(m_dash, &BarButton::buttonClicked, this, [this]() { emit openDashboard(QStringLiteral("dash")); });
    connect(m_books, &BarButton::buttonClicked, this, [this]() { emit openDashboard(QStringLiteral("books")); });
    connect(m_archive, &BarButton::buttonClicked, this, &MainBar::openArchive);
    connect(m_agorix, &BarButton::buttonClicked, this, &MainBar::openAgorix);
    // Each button gets a link to each of the others, 4 x 3 = 12 in all. The clicked button is left
    // out, or its own click would deselect it.
    for (BarButton *clicked : sections) {
        for (BarButton *other : sections) {
            if (other != clicked)
                connect(clicked, &BarButton::buttonClicked, other, &BarButton::deselect);
        }
    }

    layout->addStretch(1);

    struct Action {
        const char *text;
        QString icon;
        const char *id;
    };
    const Action actions[] = {
        {"Aggiorna", IconPaths::getMainBarUpdateCatalogIcon(), "updateCatalog"},
        {"Logout", IconPaths::getMainBarLogoutIcon(), "logout"},
        {"Impostazioni", IconPaths::getMainBarSettingsIcon(), "testCatalog"},
        {"Credits", IconPaths::getMainBarCreditsIcon(), "credits"},
    };
    // These buttons get no active icon and are not selectable, as they start an action and do not
    // mark a section. The string carried by buttonClicked goes on as the argument of
    // openDashboardPopup().
    for (const Action &a : actions) {
        auto *b = new BarButton(QString::fromUtf8(a.text), a.icon, QString(), QString::fromUtf8(a.id), false);
        b->setSelectable(false);
        layout->addWidget(b);
        connect(b, &BarButton::buttonClicked, this, &MainBar::openDashboardPopup);
    }
    layout->addSpacing(10);
}

void MainBar::showUserName()
{
    const UserData data = User::getInstance()->getUserData();
    m_userSpace->setName(data.firstName + QLatin1Char(' ') + data.secondName);
}

BarButton *MainBar::button(const QString &buttonId) const
{
    // The first match wins, and an unknown id gives null, which callers have to check.
    for (BarButton *b : buttons()) {
        if (b->id() == buttonId)
            return b;
    }
    return nullptr;
}

// Adding the buttons to the bar's layout makes them direct children of the bar, which is why the
// search need not go deeper.
QList<BarButton *> MainBar::buttons() const { return findChildren<BarButton *>(QString(), Qt::FindDirectChildrenOnly); }

// Handles the ids "dash" and "books" only; any other id does nothing. The archive and web area
// buttons have setters of their own. The other buttons are not touched here, so a caller changing
// section can clear the old highlight with deselectAllButtons().
void MainBar::setButtonSelected(const QString &buttonId, bool selected)
{
    BarButton *b = nullptr;
    if (buttonId == QLatin1String("dash"))
        b = m_dash;
    else if (buttonId == QLatin1String("books"))
        b = m_books;
    if (!b)
        return;
    if (selected)
        b->select();
    else
        b->deselect();
}

void MainBar::setBooksButtonSelected(bool selected) { selected ? m_books->select() : m_books->deselect(); }

void MainBar::setArchiveButtonSelected(bool selected) { selected ? m_archive->select() : m_archive->deselect(); }

void MainBar::setAgorixButtonSelected(bool selected) { selected ? m_agorix->select() : m_agorix->deselect(); }

void MainBar::deselectAllButtons()
{
    m_dash->deselect();
    m_books->deselect();
    m_archive->deselect();
    m_agorix->deselect();
}

void MainBar::paintEvent(QPaintEvent *)
{
    // Its colour, then its picture (see DashboardImages).
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xae, 0xbe, 0xcb));
    // The picture is drawn unscaled from the top left corner, so the fill shows wherever it does
    // not reach or is transparent.
    painter.drawPixmap(0, 0, DashboardImages::pixmap(DashboardImages::barBackgroundPath()));
}
