#include "extras/extrasmenuwidget.h"

#include "extras/extrasdownloadmenu.h"
#include "extras/extrassection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ExtrasMenuWidget::ExtrasMenuWidget(QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<ExtrasSection *>("ExtrasSection*");
    setMinimumSize(750, 650);
    setMaximumSize(750, 650);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto *header = new QWidget(this);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_headerLayout = new QHBoxLayout(header);
    m_headerLayout->setContentsMargins(0, 10, 0, 0);
    m_closeButton = new QPushButton(tr("Chiudi"), header);
    m_closeButton->setFlat(true);
    m_closeButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    connect(m_closeButton, &QPushButton::clicked, this, &ExtrasMenuWidget::closeExtrasMenu);
    auto *title = new QLabel(QStringLiteral("<b>") + tr("Download Contenuti") + QStringLiteral("</b>"), header);
    title->setTextFormat(Qt::RichText);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto *balance = new QWidget(header);
    balance->setContentsMargins(0, 0, 0, 0);
    balance->setFixedSize(m_closeButton->sizeHint());
    m_headerLayout->addWidget(m_closeButton);
    m_headerLayout->addWidget(title, 0, Qt::AlignCenter);
    m_headerLayout->addWidget(balance);

    auto *separator = new QLabel(this);
    separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    separator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    m_tree = new ExtrasDownloadMenu(this);
    connect(m_tree, &ExtrasDownloadMenu::startExtrasDownload, this, &ExtrasMenuWidget::startExtrasDownload);
    connect(m_tree, &ExtrasDownloadMenu::stopExtrasDownload, this, &ExtrasMenuWidget::stopExtrasDownload);
    connect(m_tree, &ExtrasDownloadMenu::deleteDownloadedExtras, this, &ExtrasMenuWidget::deleteDownloadedExtras);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(5, 0, 5, 0);
    m_mainLayout->setSpacing(0);
    m_mainLayout->addWidget(header);
    m_mainLayout->addWidget(separator);
    m_mainLayout->addWidget(m_tree, 1);
}

void ExtrasMenuWidget::stopCurrentDownload() { m_tree->stopCurrentDownload(); }

void ExtrasMenuWidget::itemPercentDownloadedSlot(int p_percent, ExtrasSection *p_section)
{
    m_tree->itemPercentDownloaded(p_percent, p_section);
}

void ExtrasMenuWidget::itemDownloadedSlot(ExtrasSection *p_section) { m_tree->itemDownloaded(p_section); }

void ExtrasMenuWidget::itemDownloaStoppedSlot(ExtrasSection *p_section) { m_tree->itemDownloadStopped(p_section); }

void ExtrasMenuWidget::itemDeleted(ExtrasSection *p_section, bool p_some_undeleted)
{
    m_tree->itemDeleted(p_section, p_some_undeleted);
}
