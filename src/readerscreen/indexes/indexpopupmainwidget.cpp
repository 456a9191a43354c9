/*
 * Builds the tab column and the stack of four index pages, and relays between them and the owner
 * of the popup. A click on a tab runs a show slot that raises the matching page, while the load
 * methods pass their data straight to one page. Signals of the pages are connected to the signals
 * of this widget, so a choice travels outwards unchanged. The checked tab and the visible page are
 * separate states: clicking changes both, code has to set each one.
 */
#include "readerscreen/indexes/indexpopupmainwidget.h"

#include "foundation/iconpaths.h"
#include "readerscreen/indexes/bookmarksindex.h"
#include "readerscreen/indexes/generalindex.h"
#include "readerscreen/indexes/indexpopupbutton.h"
#include "readerscreen/indexes/multimediaindex.h"
#include "readerscreen/indexes/notesindex.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPalette>
#include <QStackedWidget>
#include <QVBoxLayout>

IndexPopupMainWidget::IndexPopupMainWidget(QWidget *parent)
    : QWidget(parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, Qt::white);
    setPalette(pal);
    // A plain child widget does not paint its palette background by itself; this makes the white
    // Window colour visible.
    setAutoFillBackground(true);

    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *tabs = new QVBoxLayout;
    tabs->setSpacing(0);
    tabs->setContentsMargins(1, 1, 0, 1);
    pages = new QStackedWidget;
    // Stretch 0 against 1 gives all spare width to the pages, and the tabs keep their fixed 120
    // pixels.
    outer->addLayout(tabs, 0);
    outer->addWidget(pages, 1);

    generalButton = new IndexPopupButton(tr("Main<br>Index"), IconPaths::getIndexGeneralOffIcon(),
                                         IconPaths::getIndexGeneralOnIcon());
    multimediaButton = new IndexPopupButton(tr("Multimedia<br>Index"), IconPaths::getIndexMultimediaOffIcon(),
                                            IconPaths::getIndexMultimediaOnIcon());
    bookmarksButton = new IndexPopupButton(tr("Bookmarks<br>Index"), IconPaths::getIndexBookmarksOffIcon(),
                                           IconPaths::getIndexBookmarksOnIcon());
    notesButton =
        new IndexPopupButton(tr("Notes<br>Index"), IconPaths::getIndexNotesOffIcon(), IconPaths::getIndexNotesOnIcon());

    auto *group = new QButtonGroup(this);
    // Checking one tab unchecks the others, and each change reaches the tab's own style through
    // toggled. A click on the checked tab cannot uncheck it.
    group->setExclusive(true);
    for (IndexPopupButton *tab : {generalButton, multimediaButton, bookmarksButton, notesButton}) {
        // The group only coordinates the tabs and does not own them; adding them to the layout
        // makes them children of this widget.
        group->addButton(tab);
        tabs->addWidget(tab, 0);
    }
    tabs->addStretch();

    generalIndex = new GeneralIndex;
    multimediaIndex = new MultimediaIndex;
    bookmarksIndex = new BookmarksIndex;
    notesIndex = new NotesIndex;
    // The indexes are created without a parent, and the stack takes ownership of each as it is
    // added.
    pages->addWidget(generalIndex);
    pages->addWidget(multimediaIndex);
    pages->addWidget(bookmarksIndex);
    pages->addWidget(notesIndex);

    // clicked comes from the user's clicks and not from setChecked, so checking a tab in code
    // leaves the page as it is.
    connect(generalButton, &IndexPopupButton::clicked, this, &IndexPopupMainWidget::showGeneral);
    connect(multimediaButton, &IndexPopupButton::clicked, this, &IndexPopupMainWidget::showMultimedia);
    connect(bookmarksButton, &IndexPopupButton::clicked, this, &IndexPopupMainWidget::showBookmarks);
    connect(notesButton, &IndexPopupButton::clicked, this, &IndexPopupMainWidget::showNotes);
    connect(generalIndex, &GeneralIndex::pageSelected, this, &IndexPopupMainWidget::pageSelected);
    connect(generalIndex, &GeneralIndex::closeIndexPopup, this, &IndexPopupMainWidget::closeIndexPopup);
    connect(bookmarksIndex, &BookmarksIndex::pageSelected, this, &IndexPopupMainWidget::pageSelected);
    connect(bookmarksIndex, &BookmarksIndex::closeIndexPopup, this, &IndexPopupMainWidget::closeIndexPopup);
    connect(multimediaIndex, &MultimediaIndex::pageSelected, this, &IndexPopupMainWidget::pageSelected);
    connect(multimediaIndex, &MultimediaIndex::closeIndexPopup, this, &IndexPopupMainWidget::closeIndexPopup);
    connect(notesIndex, &NotesIndex::noteSelected, this, &IndexPopupMainWidget::noteSelected);
    connect(notesIndex, &NotesIndex::closeIndexPopup, this, &IndexPopupMainWidget::closeIndexPopup);

    // The table of contents shows first, but no tab is checked yet; that is left to
    // checkGeneralIndexButton.
    pages->setCurrentWidget(generalIndex);
}

void IndexPopupMainWidget::loadGeneralIndex(const QString &indexPath, const QMap<int, QString> &pageLabelsByPosition,
                                            const QMap<int, QString> &pageIdsByPosition)
{
    generalIndex->loadIndex(indexPath, pageLabelsByPosition, pageIdsByPosition);
}

void IndexPopupMainWidget::loadMultimediaIndex(const QString &indexPath, const QMap<int, QString> &pageLabelsByPosition,
                                               const QMap<int, QString> &pageIdsByPosition)
{
    // The contents have to be loaded first: this call empties the page maps and the visited marks,
    // so after loadIndex it would wipe what had just been set, and without it leaves visited in
    // the last load would be skipped.
    multimediaIndex->loadMultimediaContentsList();
    multimediaIndex->loadIndex(indexPath, pageLabelsByPosition, pageIdsByPosition);
}

void IndexPopupMainWidget::loadBookmarksIndex(const QList<QVariantMap> &bookmarks)
{
    bookmarksIndex->loadBookmarks(bookmarks);
}

void IndexPopupMainWidget::loadNotesIndex(const QList<QVariantMap> &notes) { notesIndex->loadNotes(notes); }

// Changes the look of the tabs only; showGeneral is the call that raises the page.
void IndexPopupMainWidget::checkGeneralIndexButton() { generalButton->setChecked(true); }

void IndexPopupMainWidget::showGeneral() { pages->setCurrentWidget(generalIndex); }

void IndexPopupMainWidget::showMultimedia() { pages->setCurrentWidget(multimediaIndex); }

void IndexPopupMainWidget::showBookmarks() { pages->setCurrentWidget(bookmarksIndex); }

void IndexPopupMainWidget::showNotes() { pages->setCurrentWidget(notesIndex); }
