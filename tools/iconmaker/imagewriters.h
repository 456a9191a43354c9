#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Writers for the two formats Qt can read but not write: animated GIF
// (for QMovie) and the macOS icon container.
namespace ImageWriters {

// Writes an endlessly looping animated GIF. Pixels with less than half
// opacity become transparent; the rest are blended over white and mapped
// to a fixed 255-colour palette. delayCs is the frame delay in 1/100 s.
bool writeGif(const QString &path, const QList<QImage> &frames, int delayCs);

// Encodes the palette indexes of one frame with GIF's LZW (code size 8).
QByteArray lzwEncode(const QByteArray &indexes);

// Writes an .icns file holding the image as 128, 256 and 512 pixel PNGs.
bool writeIcns(const QString &path, const QImage &image);

} // namespace ImageWriters
