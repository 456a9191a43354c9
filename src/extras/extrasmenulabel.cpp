#include "extras/extrasmenulabel.h"

#include "extras/extrassection.h"
#include "foundation/constants.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ExtrasMenuLabel::ExtrasMenuLabel(int index, ExtrasSection *section, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_isChild(section && section->isChild)
    , m_section(section)
{
    const int childCount = section ? section->children.size() : 0;
    m_downloadButton = new QPushButton(childCount > 1 ? tr("Scarica tutti") : tr("Scarica"), this);
    m_stopButton = new QPushButton(tr("Interrompi download"), this);
    m_deleteButton = new QPushButton(childCount >= 1 ? tr("Elimina tutti") : tr("Elimina"), this);

    QString pageText;
    QString title;
    if (section) {
        m_firstPage = section->startPage;
        m_lastPage = section->endPage;
        if (section->endPage == section->startPage)
            pageText = QStringLiteral("Pagina ") + section->startLabel;
        else if (section->endPage == section->startPage + 1)
            pageText = QStringLiteral("Pagine ") + section->startLabel + QStringLiteral(" e ") + section->endLabel;
        else
            pageText = QStringLiteral("Pagine da ") + section->startLabel + QStringLiteral(" a ") + section->endLabel;
        if (section->title.isEmpty()) {
            section->title = pageText;
            pageText.clear();
        }
        title = section->title;
    }

    m_titleLabel = new QLabel(title, this);
    m_titleLabel->setFixedHeight(20);
    m_titleLabel->setWordWrap(true);
    QFont font = m_titleLabel->font();
    font.setWeight(m_isChild ? QFont::Normal : 75);
    m_titleLabel->setFont(font);

    m_pageLabel = new QLabel(pageText, this);
    m_pageLabel->setWordWrap(true);
    m_pageLabel->setFixedHeight(20);

    m_textLayout = new QVBoxLayout();
    m_textLayout->addWidget(m_titleLabel);
    m_textLayout->addWidget(m_pageLabel);

    m_statusIcon = new QLabel(this);
    const int state = section ? section->downloadState : 0;
    if (state == 1)
        m_statusIcon->setPixmap(QPixmap(EXTRAS_DOWNLOADED_HALF_ICON));
    else if (state == 2)
        m_statusIcon->setPixmap(QPixmap(EXTRAS_DOWNLOADED_FULL_ICON));

    m_rowLayout = new QHBoxLayout();
    m_rowLayout->addLayout(m_textLayout, 1);
    m_rowLayout->addWidget(m_statusIcon);
    m_rowLayout->addWidget(m_downloadButton, 0, Qt::AlignRight);
    m_rowLayout->addWidget(m_stopButton, 0, Qt::AlignRight);
    m_rowLayout->addWidget(m_deleteButton, 0, Qt::AlignRight);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(5);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->addLayout(m_rowLayout, 1);
    m_mainLayout->addWidget(m_progressBar, 1, Qt::AlignBottom);

    m_progressBar->hide();
    m_downloadButton->setVisible(state != 2);
    m_stopButton->hide();
    m_deleteButton->setVisible(state == 2);
    m_statusIcon->setVisible(state == 1 || state == 2);

    connect(m_downloadButton, &QPushButton::clicked, this, &ExtrasMenuLabel::downloadButtonClicked_slot);
    connect(m_stopButton, &QPushButton::clicked, this, &ExtrasMenuLabel::stopDownloadButtonClicked_slot);
    connect(m_deleteButton, &QPushButton::clicked, this, &ExtrasMenuLabel::deleteExtraClicked_slot);
}

void ExtrasMenuLabel::setDownloadState(int state)
{
    if (m_section)
        m_section->downloadState = state;
    m_progressBar->setValue(0);
    m_progressBar->hide();
    m_stopButton->hide();
    switch (state) {
    case 1:
        m_downloadButton->show();
        m_deleteButton->hide();
        m_statusIcon->setPixmap(QPixmap(EXTRAS_DOWNLOADED_HALF_ICON));
        m_statusIcon->show();
        break;
    case 2:
        m_downloadButton->hide();
        m_deleteButton->show();
        m_statusIcon->setPixmap(QPixmap(EXTRAS_DOWNLOADED_FULL_ICON));
        m_statusIcon->show();
        break;
    default:
        m_downloadButton->show();
        m_deleteButton->hide();
        m_statusIcon->hide();
        break;
    }
}

void ExtrasMenuLabel::setProgress(int percent) { m_progressBar->setValue(percent); }

void ExtrasMenuLabel::setDownloadingState(bool downloadVisible, bool stopVisible)
{
    m_downloadButton->setVisible(downloadVisible);
    m_stopButton->setVisible(stopVisible);
    m_progressBar->setVisible(stopVisible);
}

void ExtrasMenuLabel::hideProgressBar() { m_progressBar->hide(); }

void ExtrasMenuLabel::hideDeleteButton() { m_deleteButton->hide(); }

bool ExtrasMenuLabel::hasChildren() const { return m_section && !m_section->children.isEmpty(); }

void ExtrasMenuLabel::downloadButtonClicked_slot()
{
    m_progressBar->setValue(0);
    emit downloadButtonClicked(m_index);
}

void ExtrasMenuLabel::stopDownloadButtonClicked_slot() { emit stopDownloadButtonClicked(m_index); }

void ExtrasMenuLabel::deleteExtraClicked_slot() { emit deleteButtonClicked(m_index); }
