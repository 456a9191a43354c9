/*
 * Puts four separate index lists behind one widget, so that its owner can fill them and hear their
 * choices without connecting to each list. The load methods fill one page each and do not change
 * which page is visible.
 */
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class BookmarksIndex;
class GeneralIndex;
class IndexPopupButton;
class MultimediaIndex;
class NotesIndex;
class QStackedWidget;

// The index popup of the page reader: a column of four tabs (table of
// contents, multimedia, bookmarks, notes) beside the page of the chosen tab.
// Choices in the pages come out as pageSelected or noteSelected, each
// followed by closeIndexPopup.
class IndexPopupMainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit IndexPopupMainWidget(QWidget *parent = nullptr);

    void loadGeneralIndex(const QString &indexPath, const QMap<int, QString> &pageLabelsByPosition,
                          const QMap<int, QString> &pageIdsByPosition);
    // Also reads the multimedia contents afresh from the issue manager, so the issue to show has
    // to be open there before the call.
    void loadMultimediaIndex(const QString &indexPath, const QMap<int, QString> &pageLabelsByPosition,
                             const QMap<int, QString> &pageIdsByPosition);
    void loadBookmarksIndex(const QList<QVariantMap> &bookmarks);
    void loadNotesIndex(const QList<QVariantMap> &notes);
    // Marks the general tab as checked without switching the page; pair it with showGeneral to
    // reset the popup to its first tab.
    void checkGeneralIndexButton();

    // The widgets handed out by these accessors stay owned by the popup; callers must not delete
    // them.
    QStackedWidget *pagesWidget() const { return pages; }
    IndexPopupButton *generalTab() const { return generalButton; }
    IndexPopupButton *multimediaTab() const { return multimediaButton; }
    IndexPopupButton *bookmarksTab() const { return bookmarksButton; }
    IndexPopupButton *notesTab() const { return notesButton; }
    GeneralIndex *generalPage() const { return generalIndex; }
    MultimediaIndex *multimediaPage() const { return multimediaIndex; }
    BookmarksIndex *bookmarksPage() const { return bookmarksIndex; }
    NotesIndex *notesPage() const { return notesIndex; }

signals:
    void pageSelected(const QString &pageId);
    void noteSelected(const QString &locationId, const QString &type);
    void closeIndexPopup();

public slots:
    // Public, unlike the other show slots, so that the owner can return to the table of contents
    // from code.
    void showGeneral();

private slots:
    void showMultimedia();
    void showBookmarks();
    void showNotes();

private:
    // Holds the four index pages and owns them; the pointers to the pages below are plain
    // references into it.
    QStackedWidget *pages = nullptr;
    IndexPopupButton *generalButton = nullptr;
    IndexPopupButton *multimediaButton = nullptr;
    IndexPopupButton *bookmarksButton = nullptr;
    IndexPopupButton *notesButton = nullptr;
    GeneralIndex *generalIndex = nullptr;
    MultimediaIndex *multimediaIndex = nullptr;
    BookmarksIndex *bookmarksIndex = nullptr;
    NotesIndex *notesIndex = nullptr;
};
