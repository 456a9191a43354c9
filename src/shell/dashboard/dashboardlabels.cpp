/*
 * Gives two labels their whole look in their constructors, leaving only the text to callers.
 */
#include "shell/dashboard/dashboardlabels.h"

LabelInfo::LabelInfo(QWidget *parent)
    : QLabel(parent)
{
    // A disabled label takes no input; the colour set below keeps its text from greying.
    setEnabled(false);
    setAlignment(Qt::AlignTop);
    setWordWrap(true);
    setMinimumHeight(45);
    setMaximumHeight(45);
    setStyleSheet(QStringLiteral("color: black; font-size: 13px;"));
}

LabelHeader::LabelHeader(QWidget *parent)
    : LabelHeader(QString(), parent)
{}

LabelHeader::LabelHeader(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setEnabled(false);
    setAlignment(Qt::AlignVCenter);
    setWordWrap(true);
    setMinimumHeight(15);
    setMaximumHeight(15);
    // Upper case applies to drawing only: text() keeps the string as given.
    setStyleSheet(QStringLiteral("text-transform: uppercase; color: #999999; font-size: 9px; font-weight: bold"));
}
