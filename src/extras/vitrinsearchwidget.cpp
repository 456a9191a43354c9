/*
 * Builds the search panel and moves it through its states by showing, hiding and enabling child
 * widgets. It starts with the loading label visible and the inputs disabled; cookiesReady() swaps
 * in the list and opens the term field. Return sends the term to the shared VitrinSearchEngine,
 * and showSuggestions() turns a result list into rows whose signals keep m_chosen up to date. The
 * search button hands the term and the chosen entities on through getResults(), and
 * searchFinished() ends that wait. A failure signalled by the engine leads to showSearchFailed()
 * instead.
 */
#include "extras/vitrinsearchwidget.h"

#include "extras/vitrinsearchengine.h"
#include "extras/vitrinsearchlistitem.h"
#include "foundation/iconpaths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

VitrinSearchWidget::VitrinSearchWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(650, 650);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#FFFFFF")));
    setPalette(pal);
    setAutoFillBackground(true);

    m_loadingLabel = new QLabel(tr("Caricamento Vitrino in corso..."), this);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->setWordWrap(true);
    m_loadingLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_listArea = new QScrollArea(this);
    m_listArea->setFrameShape(QFrame::NoFrame);
    m_listArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listArea->setWidgetResizable(true);
    m_listArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_listArea->hide();
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto *content = new QWidget();
    // The Ignored width policy keeps wide rows from dictating the content's width; with the
    // horizontal scroll bar off, nothing could reach what stuck out.
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::MinimumExpanding);
    m_listLayout = new QVBoxLayout(content);
    m_listLayout->setSpacing(0);
    m_listArea->setWidget(content);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(5, 0, 5, 0);
    m_mainLayout->setSpacing(0);

    auto *header = new QWidget(this);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_headerLayout = new QHBoxLayout(header);
    m_headerLayout->setContentsMargins(0, 10, 0, 0);
    m_closeButton = new QPushButton(tr("Chiudi"), header);
    m_closeButton->setFlat(true);
    m_closeButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    auto *title = new QLabel(QStringLiteral("<b>KEL Vitrino</b>"), header);
    title->setTextFormat(Qt::RichText);
    title->setAlignment(Qt::AlignCenter);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_searchButton = new QPushButton(tr("Cerca su Vitrino"), header);
    m_searchButton->setFlat(true);
    m_searchButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_searchButton->setEnabled(false);
    m_headerLayout->addWidget(m_closeButton);
    m_headerLayout->addWidget(title);
    m_headerLayout->addWidget(m_searchButton);

    auto *termRow = new QWidget(this);
    termRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_termLayout = new QHBoxLayout(termRow);
    m_termField = new QLineEdit(termRow);
    m_termField->setPlaceholderText(tr("Inserisci i termini di ricerca e premi INVIO"));
    m_termField->setToolTip(tr("Inserisci i termini di ricerca e premi INVIO"));
    m_termField->setEnabled(false);
    m_busyIndicator = new QLabel(termRow);
    auto *movie = new QMovie(IconPaths::getWaitingAnimationSmall(), QByteArray(), m_busyIndicator);
    m_busyIndicator->setMovie(movie);
    movie->start();
    // Read after start(), which loads the first frame. If the animation cannot be loaded the
    // pixmap is empty, and the label takes 24 x 24 instead of a size of zero.
    m_busyIndicator->setFixedSize(movie->currentPixmap().size().isEmpty() ? QSize(24, 24)
                                                                          : movie->currentPixmap().size());
    m_busyIndicator->hide();
    m_termLayout->addWidget(m_termField);
    m_termLayout->addWidget(m_busyIndicator, 0, Qt::AlignVCenter);

    m_mainLayout->addWidget(header);
    m_mainLayout->addWidget(createSeparator());
    m_mainLayout->addWidget(termRow);
    m_mainLayout->addWidget(createSeparator());
    m_failureLabel = new QLabel(tr("The search failed. Check the connection and try again."), this);
    m_failureLabel->setAlignment(Qt::AlignCenter);
    m_failureLabel->setWordWrap(true);
    m_failureLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_failureLabel->hide();
    m_mainLayout->addWidget(m_failureLabel);
    m_mainLayout->addWidget(m_loadingLabel);
    m_mainLayout->addWidget(m_listArea);

    // The engine is shared, so its failures arrive here whichever request they belong to.
    connect(VitrinSearchEngine::getInstance(), &VitrinSearchEngine::searchFailed_sig, this,
            &VitrinSearchWidget::showSearchFailed);
    connect(m_closeButton, &QPushButton::clicked, this, &VitrinSearchWidget::closeSearchWidget);
    connect(m_searchButton, &QPushButton::clicked, this, &VitrinSearchWidget::searchItems);
    connect(m_termField, &QLineEdit::returnPressed, this, &VitrinSearchWidget::textAccepted);
    // textEdited fires for the user's typing only, so the clear() in resetSearch() does not reach
    // the slot and its deleteRows argument alone decides about the rows.
    connect(m_termField, &QLineEdit::textEdited, this, &VitrinSearchWidget::textEdited);
}

QLabel *VitrinSearchWidget::createSeparator()
{
    auto *separator = new QLabel(this);
    separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    separator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    return separator;
}

void VitrinSearchWidget::requestCookies()
{
    m_failureLabel->hide();
    VitrinSearchEngine::getInstance()->fetchCookies();
}

// Ends the wait begun by requestSuggestions() or searchItems(). With a session the search button
// follows the field: "abc" enables it, an empty field leaves it disabled. Rows and chosen entities
// stay as they are.
void VitrinSearchWidget::showSearchFailed()
{
    m_busyIndicator->hide();
    m_failureLabel->show();
    // Without a session there is nothing to search in yet: the next opening
    // of the panel asks for one again.
    if (!VitrinSearchEngine::getInstance()->hasSession())
        return;
    m_termField->setEnabled(true);
    m_termField->setFocus();
    m_searchButton->setEnabled(!m_termField->text().isEmpty());
}

// Leaves the search button alone: it stays disabled until suggestions have been shown or a try has
// failed with a term in the field.
void VitrinSearchWidget::cookiesReady()
{
    m_failureLabel->hide();
    m_loadingLabel->hide();
    m_listArea->show();
    m_termField->setEnabled(true);
    m_termField->setFocus();
}

void VitrinSearchWidget::textAccepted()
{
    const QString text = m_termField->text();
    if (!text.isEmpty())
        requestSuggestions(text);
}

// Disables the term field during the request, so that Return cannot send a second one;
// showSuggestions() and showSearchFailed() enable it again.
void VitrinSearchWidget::requestSuggestions(const QString &term)
{
    m_failureLabel->hide();
    m_busyIndicator->show();
    m_termField->setEnabled(false);
    VitrinSearchEngine::getInstance()->fetchSuggestions(term);
}

// An empty list adds no rows but still enables the search button, so a term can be searched
// without entities. A key missing from a result gives an empty string.
void VitrinSearchWidget::showSuggestions(QVariantList p_results)
{
    m_busyIndicator->hide();
    m_termField->setEnabled(true);
    m_termField->setFocus();
    m_searchButton->setEnabled(true);
    for (const QVariant &value : qAsConst(p_results)) {
        const QVariantMap map = value.toMap();
        auto *row = new VitrinSearchListItem(map.value(QStringLiteral("id")).toString(),
                                             map.value(QStringLiteral("type")).toString(),
                                             map.value(QStringLiteral("label")).toString());
        m_listLayout->addWidget(row);
        m_listLayout->addWidget(createSeparator());
        connect(row, &VitrinSearchListItem::addToSearchList, this, &VitrinSearchWidget::addToSearchList);
        connect(row, &VitrinSearchListItem::removeFromSearchList, this, &VitrinSearchWidget::removeFromSearchList);
    }
    // Takes up the spare height, so that a few rows stay together at the top.
    m_listLayout->addStretch(1);
}

// Only emptying the field matters here; changing "abc" to "abcd" keeps the rows and the choices
// made in them.
void VitrinSearchWidget::textEdited(QString p_text)
{
    if (p_text.isEmpty()) {
        m_searchButton->setEnabled(false);
        clearSuggestions();
    }
}

void VitrinSearchWidget::clearSuggestions()
{
    // takeAt() returns null once the layout is empty, which ends the loop. A layout item does not
    // own its widget, so both are deleted; the stretch has no widget, and deleting null does
    // nothing.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Entities can only be chosen through visible rows.
    m_chosen.clear();
}

// Keyed by id, so adding an id again replaces its label rather than making a second entry.
void VitrinSearchWidget::addToSearchList(QString p_id, QString p_label) { m_chosen.insert(p_id, p_label); }

void VitrinSearchWidget::removeFromSearchList(QString p_id) { m_chosen.remove(p_id); }

void VitrinSearchWidget::searchItems()
{
    m_searchButton->setEnabled(false);
    m_failureLabel->hide();
    m_busyIndicator->show();
    emit getResults(m_termField->text(), m_chosen);
}

void VitrinSearchWidget::searchFinished()
{
    m_busyIndicator->hide();
    m_termField->setEnabled(true);
    m_termField->setFocus();
    m_searchButton->setEnabled(true);
}

// With deleteRows false the rows and m_chosen are both kept, so the two still agree. The term
// field ends up disabled until cookiesReady() or another of the enabling methods runs.
void VitrinSearchWidget::resetSearch(bool deleteRows)
{
    if (deleteRows)
        clearSuggestions();
    m_busyIndicator->hide();
    m_termField->clear();
    m_termField->setEnabled(false);
    m_termField->setFocus();
    m_searchButton->setEnabled(false);
}

void VitrinSearchWidget::closeSearchWidget() { emit closeVitrinSearch(); }
