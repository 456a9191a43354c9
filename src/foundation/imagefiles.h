#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// Pictures read from files, the program's own resources among them.
namespace ImageFiles {

// The picture in `path`, as QImageReader reads it. A ".png" file is read by
// Qt's own PNG decoder directly: left to find its reader, Qt first asks every
// image-format plugin whether it reads PNG too, and loads each of them (GIF,
// ICO, JPEG, SVG with its module) for that question, at the first picture a
// process reads.
QImage read(const QString &path);

// An icon of the picture in `path`; a ".png" one is read as above.
QIcon icon(const QString &path);

} // namespace ImageFiles
