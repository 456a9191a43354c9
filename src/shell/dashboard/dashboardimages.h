#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

// The pictures the dashboard draws itself with (the backgrounds of its
// shelves and of its bar, the bar's icons, the user's picture and the tiles'
// mark of a new version), kept here
// alone: not in a style sheet nor in Qt's shared pixmap cache, which would
// hold them for as long as the program runs. While a book is read the
// dashboard is hidden and they are let go (about 1 MB with the tiles'
// shadow); its next paint reads the ones it draws again, the same pictures.
// GUI thread only.
namespace DashboardImages {

// The shelves' background, drawn at their top left over their white.
QString shelfBackgroundPath();
// The bar's background, drawn at its top left over its colour.
QString barBackgroundPath();

// The picture of the file at path: read on its first use after a release,
// then kept. A null pixmap when the file cannot be read.
QPixmap pixmap(const QString &path);
// Reads the pictures of paths now, so that the dashboard's first paint
// finds them.
void preload(const QStringList &paths);
// Starts reading the pictures of paths not kept, in turn on a thread of
// their own, for their next use (which waits for the one it takes): the
// start reads the dashboard's while it waits for the server, the dashboard
// about to show again reads its backgrounds while the screen is switched.
void prepare(const QStringList &paths);
// Lets every kept picture go.
void release();
// How many pictures are kept.
int keptCount();

} // namespace DashboardImages
