#pragma once

class QBoxLayout;

// Row lists of the index pages are rebuilt, never patched.
namespace RowList {

// Takes every item out of layout, from the front; the row widgets are
// released with deleteLater (a row may be inside its own click when the
// list reloads), the items themselves (also the stretch) at once.
void clear(QBoxLayout *layout);

} // namespace RowList
