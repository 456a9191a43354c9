#pragma once

#include <QWidget>

// A plain widget of the archive page with no behaviour of its own.
class ArchiveNote : public QWidget
{
    Q_OBJECT
public:
    explicit ArchiveNote(QWidget *parent = nullptr);
};
