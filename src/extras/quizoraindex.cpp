#include "extras/quizoraindex.h"

#include "foundation/iconpaths.h"
#include "foundation/indexlistelement.h"
#include "issuedata/areaicons.h"
#include "issuedata/issuemanager.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

QuizoraIndex::QuizoraIndex(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *content = new QWidget();
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_listLayout = new QVBoxLayout(content);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(1);
    m_scrollArea->setWidget(content);

    m_noticeLabel = new QLabel(tr("No Quizoras Found"), this);
    m_noticeLabel->setAlignment(Qt::AlignCenter);
    m_noticeLabel->setWordWrap(true);
    m_noticeLabel->hide();

    applySizes();
    loadQuizoras();
}

void QuizoraIndex::applySizes()
{
    m_noticeLabel->resize(int(width() * 0.9), 200);
    m_scrollArea->resize(size());
}

void QuizoraIndex::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applySizes();
}

void QuizoraIndex::loadQuizoras()
{
    const QList<QVariantMap> contents = IssueManager::getInstance()->getExtraContentsList();
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int rows = 0;
    for (const QVariantMap &content : contents) {
        const QString type = content.value(QStringLiteral("type")).toString();
        if (type != QLatin1String("quizora"))
            continue;
        auto *row = new IndexListElement(
            QStringLiteral("extraContent"), content.value(QStringLiteral("page_id")).toString(),
            IconPaths::getExtraContentSmallIcon(type, content.value(QStringLiteral("area_id")).toString()),
            content.value(QStringLiteral("title")).toString(),
            QStringLiteral("pag. ") + content.value(QStringLiteral("label")).toString(), QStringLiteral("Quizora"),
            nullptr);
        m_listLayout->addWidget(row);
        connect(row, &IndexListElement::pageSelected, this, &QuizoraIndex::pageSelected);
        connect(row, &IndexListElement::closeIndexPopup, this, &QuizoraIndex::closeIndexPopup);
        ++rows;
    }
    if (rows > 0) {
        m_noticeLabel->hide();
        m_listLayout->addStretch();
    } else {
        m_noticeLabel->show();
    }
}
