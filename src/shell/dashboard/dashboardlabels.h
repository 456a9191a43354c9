#pragma once

#include <QLabel>
#include <QString>

// The value line of an information panel: black 13 px text from the top
// left, wrapped, in a fixed height of 45 px (longer texts are cut).
class LabelInfo : public QLabel
{
    Q_OBJECT
public:
    explicit LabelInfo(QWidget *parent = nullptr);
};

// The small grey upper-case caption above a value, in a fixed height of
// 15 px (a second line is clipped).
class LabelHeader : public QLabel
{
    Q_OBJECT
public:
    explicit LabelHeader(QWidget *parent = nullptr);
    LabelHeader(const QString &text, QWidget *parent = nullptr);
};
