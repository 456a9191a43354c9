/*
 * Declares a popup that keeps a page id and hands it back with either answer.
 */
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextEdit;

// Asks for the label of a new bookmark; the controller stores it.
class BookmarkPopup : public QWidget
{
    Q_OBJECT
public:
    explicit BookmarkPopup(QWidget *parent = nullptr);
    ~BookmarkPopup() override;

    void clearLabel();
    void setPageId(const QString &pageId);
    void showPopup();

signals:
    // Hides QWidget::close() by name: through a BookmarkPopup, closing the window itself takes
    // hide() or a qualified QWidget::close().
    void close(const QString &pageId);
    void save(const QString &pageId, const QString &label);

private slots:
    void saveSlot();
    void closeSlot();
    void checkTextEditContent();

private:
    QTextEdit *labelEdit = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *saveButton = nullptr;
    QString pageId;
};
