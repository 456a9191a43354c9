#pragma once

#include "shell/archive/archivefilter.h"

#include <QPalette>
#include <QWidget>

// One row of the archive filter popup: its text, bold when it is the filter
// in force; a mouse release (any button) reports its value.
class FilterWidgetElement : public QWidget
{
    Q_OBJECT
public:
    FilterWidgetElement(const QString &text, bool selected, ArchiveFilter id, QWidget *parent = nullptr);

    ArchiveFilter filterId() const { return id; }
    bool isSelectedRow() const { return selected; }

signals:
    void buttonClicked(ArchiveFilter id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ArchiveFilter id;
    bool selected;
    QPalette normalPalette;
    QPalette hoverPalette;
};

// The small popup in which the user picks which kinds the archive shows:
// "All", "Text Notes", "Vocal Notes", "Screenshots", and "Close".
class FilterWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FilterWidget(ArchiveFilter currentFilter, QWidget *parent = nullptr);

    QList<FilterWidgetElement *> rows() const;

signals:
    void popupClosed();
    void buttonClicked(ArchiveFilter filter);
};
