#include "foundation/imagefiles.h"

#include <QImageReader>
#include <QPixmap>

namespace {

bool isPng(const QString &path) { return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive); }

} // namespace

namespace ImageFiles {

QImage read(const QString &path)
{
    QImageReader reader(path);
    if (isPng(path)) {
        // No plugin reads PNG: with the format named and no detection, the
        // reader goes to the built-in decoder, as it ends up doing anyway.
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    }
    return reader.read();
}

QIcon icon(const QString &path)
{
    if (!isPng(path))
        return QIcon(path);
    // One picture per PNG file: the icon of that picture is the icon of the
    // file.
    const QImage picture = read(path);
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

} // namespace ImageFiles
