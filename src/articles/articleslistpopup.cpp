/*
 * Builds a fixed-size frameless dialog with one clickable row for each article id and forwards a
 * row's click as openArticle. The rows sit in a list widget inside a scroll area, and a row looks
 * up its own title from its id. "Close" destroys the rows and then emits closePopup; hiding or
 * deleting the dialog itself is left to whoever receives the signal.
 */
#include "articles/articleslistpopup.h"

#include "issuedata/issuemanager.h"

#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

const QString ArticlesListElement::NORMAL_STYLE = QStringLiteral(
    "ArticlesListElement{background-color: #FFFFFF; border-bottom: 1px solid #D7D7D7; padding-left: 10px; "
    "padding-right: 10px; font-size: 12px}");
const QString ArticlesListElement::HOVER_STYLE = QStringLiteral(
    "ArticlesListElement{background-color: #CFCFCF; border-bottom: 1px solid #D7D7D7; padding-left: 10px; "
    "padding-right: 10px; font-size: 12px}");

namespace {

void emptyLayout(QLayout *layout)
{
    if (!layout)
        return;
    // takeAt(0) hands the item over to the caller, so both the item and its widget are deleted
    // here. A stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

ArticlesListElement::ArticlesListElement(const QString &articleId, QWidget *parent)
    : QLabel(parent)
    , m_article_id(articleId)
{
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(50);
    setMaximumHeight(50);
    setText(IssueManager::getInstance()->getArticleTitle(articleId));
    // Markup characters in a title are shown as typed instead of being read as rich text.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(false);
    setStyleSheet(NORMAL_STYLE);
}

void ArticlesListElement::mouseReleaseEvent(QMouseEvent *)
{
    // The local copy keeps the id valid during the emit even if a receiver destroys this row.
    const QString id = m_article_id;
    emit articleClicked(id);
}

void ArticlesListElement::enterEvent(QEvent *) { setStyleSheet(HOVER_STYLE); }

void ArticlesListElement::leaveEvent(QEvent *) { setStyleSheet(NORMAL_STYLE); }

ArticlesListPopup::ArticlesListPopup(const QStringList &articleIds, QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setContentsMargins(0, 5, 0, 5);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setFixedSize(400, 250);

    m_list_widget = new QWidget();
    m_list_widget->setContentsMargins(0, 0, 0, 0);
    auto *listLayout = new QVBoxLayout(m_list_widget);
    listLayout->setContentsMargins(0, 0, 0, 0);
    for (const QString &id : articleIds) {
        auto *row = new ArticlesListElement(id, m_list_widget);
        connect(row, &ArticlesListElement::articleClicked, this, &ArticlesListPopup::openArticle);
        listLayout->addWidget(row);
    }
    // Rows are 50 pixels high, so a short list leaves space over; the stretch takes it and keeps
    // the rows at the top.
    listLayout->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(tr("Choose article"), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; padding-top: 5px; padding-bottom: 5px"));
    title->setWordWrap(false);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title, 0, Qt::AlignCenter);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_list_widget);
    layout->addWidget(scroll, 1);
    auto *close = new QPushButton(tr("Close"), this);
    layout->addWidget(close, 0, Qt::AlignCenter);
    connect(close, &QPushButton::clicked, this, &ArticlesListPopup::closePopupSlot);

    // Centres the dialog by subtracting half its size: a parent at x 100 and 1000 wide gives 100 +
    // 500 - 200 = 400.
    if (parent)
        setGeometry(parent->pos().x() + parent->width() / 2 - 200, parent->pos().y() + parent->height() / 2 - 125, 400,
                    250);
    else
        resize(400, 250);
}

ArticlesListPopup::~ArticlesListPopup() { emptyLayout(layout()); }

void ArticlesListPopup::closePopupSlot()
{
    if (m_list_widget) {
        emptyLayout(m_list_widget->layout());
        delete m_list_widget;
        // With the pointer cleared, a second "Close" only emits the signal again.
        m_list_widget = nullptr;
    }
    emit closePopup();
}
