#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QMenu;
class QVBoxLayout;
#include "usercontents/synchronizable.h"
class TransparentWidget;

// The tile of one archive item (note, screen capture or notebook): label,
// date, kind icon, a small preview and a border in the colour of its kind.
// It turns double clicks, its context menu and clicks in selection mode into
// signals; it does not own the item. After emitting a request it touches
// nothing of itself, since the receiver may rebuild the archive at once.
class NoteElement : public QWidget
{
    Q_OBJECT
public:
    NoteElement(Synchronizable *item, bool notebookInsertMode, QWidget *parent = nullptr);

    void setSelectionMode(bool on);
    void select();
    void deselect();
    bool isSelected() const { return selected; }
    QString getSyncId() const { return syncId; }
    QString getIssueCode() const { return issueCode; }

    // For tests and the archive page.
    QString kindColor() const { return m_kindColor; }
    int currentPenWidth() const { return penWidth; }
    bool isOverlayShown() const;
    // The context menu ("Show", "Delete") the tile runs on a right click;
    // null in selection mode or insert mode. The caller owns it.
    QMenu *createContextMenu();

signals:
    void showArchiveItem(Synchronizable *item);
    void shareArchiveItem(Synchronizable *item);
    void deleteItem(const QString &p_sync_id);
    void itemSelected();
    void addItemToNotebook(Synchronizable *item);

private slots:
    void showNoteSlot();
    void showNotebookSlot();
    void shareNotebookSlot();
    void showScreenCaptureSlot();
    void shareScreenCaptureSlot();
    void deleteItemSlot();
    void customContextMenuRequested_slot(const QPoint &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildFrame();
    void buildBody(int kind);
    void shareIfSynchronized();

    QVBoxLayout *mainLayout = nullptr;
    QLabel *thumbnailLabel = nullptr;
    QLabel *bodyLabel = nullptr;
    QLabel *titleLabel = nullptr;
    QString m_kindColor;
    QString syncId;
    QString issueCode;
    QString label;
    QString type;
    QString placement;
    QString bodyText;
    QString associatedFile;
    qint64 timestamp = 0;
    bool selected = false;
    int penWidth = 2;
    Synchronizable *item = nullptr;
    bool selectionMode = false;
    bool notebookInsertMode = false;
    TransparentWidget *selectionOverlay = nullptr;
};
