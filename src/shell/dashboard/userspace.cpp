/*
 * Builds a fixed-size box with a picture on the left and two lines of text beside it. Both
 * constructors go through build, which makes all three labels even when there is no picture or
 * text, so setName works after either one.
 */
#include "shell/dashboard/userspace.h"

#include "foundation/labellook.h"
#include "shell/dashboard/dashboardimages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

UserSpace::UserSpace(QWidget *parent)
    : QWidget(parent)
{
    build(QString(), QString(), QString(), false);
}

UserSpace::UserSpace(const QString &name, const QString &greeting, const QString &picturePath, QWidget *parent)
    : QWidget(parent)
{
    build(name, greeting, picturePath, true);
}

void UserSpace::setName(const QString &name) { m_name->setText(name); }

void UserSpace::build(const QString &name, const QString &greeting, const QString &picturePath, bool withTexts)
{
    // The fixed size sets minimum and maximum alike, so the expanding policy below cannot stretch
    // the box.
    setFixedSize(225, 80);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    QPalette p(palette());
    // Qt reads eight digits as alpha first: alpha 00 makes this white fully transparent.
    p.setBrush(QPalette::Window, QBrush(QColor(QStringLiteral("#00FFFFFF"))));
    setPalette(p);

    m_picture = new QLabel;
    m_picture->setFixedSize(60, 60);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setEnabled(true);
    if (!picturePath.isEmpty()) {
        // Fits the picture inside 58x58 without distortion: 200x100 becomes 58x29, centred in the
        // 60x60 label.
        m_pixmap = DashboardImages::pixmap(picturePath).scaled(58, 58, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_picture->setPixmap(m_pixmap);
    }

    m_greeting = new QLabel;
    m_name = new QLabel;
    for (QLabel *l : {m_greeting, m_name}) {
        LabelLook::setColor(l, QColor(0x3f, 0x3f, 0x3f));
        l->setAlignment(Qt::AlignVCenter);
        l->setFixedHeight(20);
        l->setEnabled(false);
    }
    // The name as it stands, in bold: markup in it is shown, not read.
    m_name->setTextFormat(Qt::PlainText);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    if (withTexts) {
        m_greeting->setText(greeting);
        m_name->setText(name);
    }

    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->setContentsMargins(10, 0, 0, 0);
    // Equal stretches centre the lines: of the 60 pixels inside the row's margins they take 20 + 3
    // + 20 = 43.
    texts->addStretch(1);
    texts->addWidget(m_greeting, 0, Qt::AlignVCenter);
    texts->addSpacing(3);
    texts->addWidget(m_name, 0, Qt::AlignVCenter);
    texts->addStretch(1);

    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(10, 10, 10, 10);
    row->addWidget(m_picture);
    // The labels, made without a parent, become children of this widget through its layout, which
    // deletes them with it.
    row->addLayout(texts, 1);
}
