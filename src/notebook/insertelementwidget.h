#pragma once

#include <QWidget>

class QLayout;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
#include "usercontents/synchronizable.h"

// Side panel of the notebook editor: four lists of archive items (text,
// hyperlink and vocal notes, screen captures), one shown at a time. A
// double-click on a tile asks for its item to be embedded. Items are not
// owned by the panel.
class InsertElementWidget : public QWidget
{
    Q_OBJECT
public:
    explicit InsertElementWidget(QWidget *parent = nullptr);

    void addTextualNote(Synchronizable *item);
    void addHyperlinkNote(Synchronizable *item);
    void addVocalNote(Synchronizable *item);
    void addScreenCapture(Synchronizable *item);
    void clearLists();
    void addStretchToLists();
    void showTextualNotes();
    void showHyperlinkNotes();
    void showVocalNotes();
    void showScreenCaptures();
    void shrinkCurrentList();
    void clearLayout(QLayout *layout);

    // For tests: 0 text notes, 1 hyperlink notes, 2 vocal notes, 3 captures.
    QVBoxLayout *listLayout(int index) const;
    QWidget *listPage(int index) const;
    QStackedWidget *pageStack() const { return m_stack; }

signals:
    void addItemToNotebook(Synchronizable *item);
    void showNotebookAttachment(Synchronizable *item);

private slots:
    void showNotebookAttachmentSlot(Synchronizable *p_item);

private:
    void addTile(QVBoxLayout *layout, Synchronizable *item);
    void showPage(QWidget *page);

    QVBoxLayout *m_textLayout = nullptr;
    QVBoxLayout *m_hyperlinkLayout = nullptr;
    QVBoxLayout *m_vocalLayout = nullptr;
    QVBoxLayout *m_captureLayout = nullptr;
    QWidget *m_textPage = nullptr;
    QWidget *m_hyperlinkPage = nullptr;
    QWidget *m_vocalPage = nullptr;
    QWidget *m_capturePage = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QStackedWidget *m_stack = nullptr;
};
