// The in-place note icons and the extras icons of the page scene.

#include "readerscreen/scene/readerview.h"

#include "readerscreen/extraspageicon.h"
#include "readerscreen/noteinplace.h"

#include <QGraphicsScene>

void ReaderView::addNoteInplace(const QVariantMap &note, PagePosition position)
{
    PageGraphicsPixmap *page = side(position).page;
    if (!page)
        return;

    // Works on a copy. The type is stored as a string, an empty one if the note has none.
    QVariantMap data = note;
    data.insert(QStringLiteral("type"), note.value(QStringLiteral("type")).toString());
    const QVariantMap geometry = pageGeometry(page);
    // The geometry goes in last, so on equal keys the page's values replace the note's.
    for (auto it = geometry.cbegin(); it != geometry.cend(); ++it)
        data.insert(it.key(), it.value());

    auto *icon = new NoteInplace(data, nullptr);
    connect(icon, &NoteInplace::noteInplaceClicked, this, &ReaderView::noteInplaceOpen);
    connect(icon, &NoteInplace::noteInplaceChangePosition, this, &ReaderView::noteInplaceChangePosition);
    connect(icon, &NoteInplace::noteInplaceButtonPress, this, &ReaderView::noteInplaceButtonPressSlot);
    // The list needs the icon as well as the scene does: removeNoteInplace() finds it by id there.
    side(position).notesInplace.append(icon);
    pageScene->addItem(icon);
    // Above the areas (200), but below an enabled front draw layer (400), which then covers the
    // icon.
    icon->setZValue(300);
}

// The same steps as addNoteInplace(), but built straight from a record with no map in between. The
// three connections must match in both functions, or stored and new notes would react differently.
void ReaderView::addStoredNoteInplace(const NoteRecord &note, PagePosition position)
{
    PageGraphicsPixmap *page = side(position).page;
    if (!page)
        return;
    auto *icon = new NoteInplace(note, pageGeometry(page));
    connect(icon, &NoteInplace::noteInplaceClicked, this, &ReaderView::noteInplaceOpen);
    connect(icon, &NoteInplace::noteInplaceChangePosition, this, &ReaderView::noteInplaceChangePosition);
    connect(icon, &NoteInplace::noteInplaceButtonPress, this, &ReaderView::noteInplaceButtonPressSlot);
    side(position).notesInplace.append(icon);
    pageScene->addItem(icon);
    icon->setZValue(300);
}

// The search ends at the first icon with the id. An id that isn't on this side changes nothing.
void ReaderView::removeNoteInplace(int noteId, PagePosition position)
{
    // The icon only leaves the scene here; the next clearing of its list
    // destroys it.
    const QList<NoteInplace *> &icons = side(position).notesInplace;
    for (NoteInplace *icon : icons) {
        if (icon->getNoteId() == noteId) {
            // An icon taken out earlier is still in the list but has no scene, so a repeated call
            // for it does nothing.
            if (icon->scene() == pageScene)
                pageScene->removeItem(icon);
            return;
        }
    }
}

void ReaderView::addExtrasPageIcon(PagePosition position)
{
    // Any position other than left counts as right here.
    const bool left = position == PagePositionLeft;
    PageGraphicsPixmap *page = side(position).page;
    if (!page)
        return;

    QVariantMap data = pageGeometry(page);
    // Set after the geometry, so these values stand even if the geometry has the same keys. The
    // sides differ in x alone, 0.005 against 0.945.
    data.insert(QStringLiteral("x"), left ? 0.005f : 0.945f);
    data.insert(QStringLiteral("y"), 0.005f);

    auto *icon = new ExtrasPageIcon(data, nullptr);
    // Kept in a list of its own, apart from the note icons, so removeNoteInplace() doesn't come
    // across it.
    side(position).extrasIcons.append(icon);
    pageScene->addItem(icon);
    icon->setZValue(300);
}
