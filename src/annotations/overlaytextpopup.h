#pragma once

#include "foundation/annotationtypes.h"

#include <QPointF>
#include <QVariantMap>
#include <QWidget>

class QPushButton;
class QTextEdit;

// The small dialog in which the text of a new overlay text is written, or
// an existing one is changed or deleted. It stores nothing: its controller
// does, on saveOverlayText and deleteOverlayText.
class OverlayTextPopup : public QWidget
{
    Q_OBJECT
public:
    explicit OverlayTextPopup(QWidget *parent = nullptr);

    void setData(QString id, QString pageId, PagePosition pagePosition, QString text, double x, double y, double width,
                 double height);
    void prepareToShow();
    void clearContents();
    void setDeleteButtonVisible(bool visible);
    void setText(QString text);

    QTextEdit *editor() const { return textEdit; }
    QPushButton *saveButtonWidget() const { return saveButton; }
    QPushButton *deleteButtonWidget() const { return deleteButton; }
    QPushButton *cancelButtonWidget() const { return cancelButton; }
    QString getRect() const { return rect; }

signals:
    void saveOverlayText(QVariantMap p_data, int p_page_id, PagePosition p_page_pos, QPointF p_pos, double p_width,
                         double p_height);
    void deleteOverlayText(QString id);
    void closeOverlayText();

private slots:
    void saveOverlayTextSlot();
    void deleteItem();
    void checkTextEditContent();

private:
    QString pageId;
    PagePosition pagePosition = PagePositionBoth;
    QString rect;
    QTextEdit *textEdit = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *cancelButton = nullptr;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    QString id;
};
