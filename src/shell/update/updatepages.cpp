/*
 * Builds the widgets shared by the two update popups and holds the behaviour they have in common.
 * build() creates the pages once and returns pointers to the parts that the popups connect or
 * change later. showUpdate() then rewrites the message label for the kind of update and brings its
 * page to the front. openDownloadPage() stands apart from the widgets and filters an address by
 * its scheme before the desktop gets it.
 */
#include "shell/update/updatepages.h"

#include "foundation/editionconfig.h"

#include <QDebug>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kBold14 = QStringLiteral("color: #414042; font-size: 14px; font-weight: bold");
const QString kBold16 = QStringLiteral("color: #414042; font-size: 16px; font-weight: bold");
const QString kBold12 = QStringLiteral("color: #414042; font-size: 12px; font-weight: bold");

QLabel *styledLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(style);
    label->setWordWrap(false);
    return label;
}

// Installs a vertical layout on the page; a negative spacing keeps the style's default distance
// between items.
QVBoxLayout *pageBox(QWidget *page, int spacing)
{
    auto *box = new QVBoxLayout(page);
    // The layout adds no margin, so the page's own contents margins are the whole inset: 20 left
    // and 20 right leave 360 of 400 pixels.
    box->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        box->setSpacing(spacing);
    return box;
}

QPushButton *addButton(QWidget *page, const QString &text)
{
    auto *b = new QPushButton(text, page);
    // button() finds the widget by this name, so a changed caption changes the lookup too. The
    // name is unique only within a page, as "Chiudi" occurs on three of them.
    b->setObjectName(text);
    return b;
}

// "Chiudi" and the page's other button side by side at the foot of box.
void addButtonRow(QWidget *page, QVBoxLayout *box, const QString &otherText, QPushButton **close, QPushButton **other)
{
    // Created without a parent; addLayout() below hands it to box, while the buttons belong to the
    // page.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    *close = addButton(page, QStringLiteral("Chiudi"));
    *other = addButton(page, otherText);
    row->addWidget(*close, 0, Qt::AlignCenter);
    row->addWidget(*other, 0, Qt::AlignCenter);
    box->addLayout(row);
}

} // namespace

namespace UpdatePages {

// Call it once for a popup that has no layout yet, before it is shown: the stack becomes the
// popup's layout, and a change of modality has no effect on a visible window.
Pages build(QWidget *popup)
{
    popup->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    popup->setWindowModality(Qt::WindowModal);
    popup->setAutoFillBackground(true);
    popup->setContentsMargins(0, 0, 0, 0);
    popup->setFixedSize(400, 260);

    Pages p;
    p.checking = new QWidget(popup);
    p.checking->setContentsMargins(20, 20, 20, 20);
    {
        QVBoxLayout *box = pageBox(p.checking, 0);
        box->addStretch(1);
        box->addWidget(styledLabel(QStringLiteral("Controllo aggiornamenti..."), kBold14, p.checking), 0,
                       Qt::AlignCenter);
        box->addSpacing(15);
        auto *busy = new QProgressBar(p.checking);
        // With the minimum also 0, the bar shows a moving busy indicator instead of a percentage.
        busy->setMaximum(0);
        busy->setTextVisible(false);
        busy->setFixedWidth(250);
        box->addWidget(busy, 0, Qt::AlignCenter);
        box->addStretch(1);
    }

    p.error = new QWidget(popup);
    p.error->setContentsMargins(20, 20, 20, 10);
    {
        QVBoxLayout *box = pageBox(p.error, 0);
        box->addWidget(styledLabel(QStringLiteral("Errore durante la ricerca degli aggiornamenti"), kBold14, p.error),
                       1, Qt::AlignCenter);
        addButtonRow(p.error, box, QStringLiteral("Riprova"), &p.errorClose, &p.retry);
    }

    p.noUpdate = new QWidget(popup);
    p.noUpdate->setContentsMargins(20, 20, 20, 10);
    {
        QVBoxLayout *box = pageBox(p.noUpdate, -1);
        // This stretch and the one after the version label share the free height, which centres
        // the text above the button.
        box->addStretch(1);
        box->addWidget(styledLabel(QStringLiteral("Nessun aggiornamento disponibile"), kBold16, p.noUpdate), 0,
                       Qt::AlignCenter);
        box->addSpacing(15);
        box->addWidget(
            styledLabel(QStringLiteral("(versione corrente :  ") + EditionConfig::getAppVersion() + QLatin1Char(')'),
                        kBold12, p.noUpdate),
            0, Qt::AlignCenter);
        box->addStretch(1);
        p.noUpdateClose = addButton(p.noUpdate, QStringLiteral("Chiudi"));
        box->addWidget(p.noUpdateClose, 0, Qt::AlignCenter);
    }

    p.update = new QWidget(popup);
    p.update->setContentsMargins(10, 10, 10, 10);
    {
        QVBoxLayout *box = pageBox(p.update, 0);
        box->addStretch(1);
        // Left without text or style here; showUpdate() sets both before the page is shown.
        p.message = new QLabel(p.update);
        p.message->setWordWrap(true);
        box->addWidget(p.message, 1, Qt::AlignCenter);
        box->addSpacing(25);
        p.version = styledLabel(QString(), kBold12, p.update);
        box->addWidget(p.version, 0, Qt::AlignCenter);
        box->addSpacing(50);
        addButtonRow(p.update, box, QStringLiteral("Scarica"), &p.updateClose, &p.download);
    }

    // The order of the addWidget() calls gives the indexes 0 to 3, which must match enum Page and
    // the numbers that currentPage() and button() work with.
    p.stack = new QStackedLayout(popup);
    p.stack->addWidget(p.checking);
    p.stack->addWidget(p.error);
    p.stack->addWidget(p.noUpdate);
    p.stack->addWidget(p.update);
    p.stack->setCurrentWidget(p.checking);
    // The struct is a set of plain pointers to widgets owned by the popup, so copies of it are
    // valid only as long as the popup lives.
    return p;
}

void showUpdate(const Pages &pages, bool criticalUpdate)
{
    // Both branches set wrapping, style and text, because the label is reused and a later check
    // may offer the other kind. The long critical text has to wrap in the fixed width; the
    // ordinary one fits on a line.
    if (criticalUpdate) {
        pages.message->setWordWrap(true);
        pages.message->setStyleSheet(kBold14);
        pages.message->setText(QStringLiteral("Sono disponibili aggiornamenti critici. L'aggiornamento è vivamente "
                                              "consigliato per garantire il corretto funzionamento del software"));
    } else {
        pages.message->setWordWrap(false);
        pages.message->setStyleSheet(kBold16);
        pages.message->setText(QStringLiteral("Sono disponibili aggiornamenti"));
    }
    pages.stack->setCurrentWidget(pages.update);
}

QPushButton *button(const Pages &pages, int page, const QString &text)
{
    // widget() gives null for an index outside the stack, such as 4, and findChild() gives null
    // for a text the page lacks, such as "Chiudi" on page 0.
    QWidget *w = pages.stack->widget(page);
    return w ? w->findChild<QPushButton *>(text) : nullptr;
}

bool openDownloadPage(const QString &address)
{
    // An empty address is turned down without a warning in the log.
    if (address.isEmpty())
        return false;
    const QUrl url(address, QUrl::TolerantMode);
    // A text without a scheme yields an empty one and is refused just like "file"; "HTTPS" is
    // lowered and passes.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // The query is cut off, so its values do not reach the log.
        qWarning() << "UpdatePages::openDownloadPage() Refused download address" << url.toString(QUrl::RemoveQuery);
        return false;
    }
    // True means that the desktop accepted the request, not that the page has loaded.
    return QDesktopServices::openUrl(url);
}

} // namespace UpdatePages
