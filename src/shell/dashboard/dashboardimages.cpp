#include "shell/dashboard/dashboardimages.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPointer>

namespace {

QHash<QString, QPixmap> &kept()
{
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

// The pictures go with the application object at the latest, as the ones in
// Qt's cache do.
void releaseWithTheApplication()
{
    static QPointer<QCoreApplication> registeredFor;
    if (!QCoreApplication::instance() || registeredFor == QCoreApplication::instance())
        return;
    registeredFor = QCoreApplication::instance();
    qAddPostRoutine(DashboardImages::release);
}

} // namespace

namespace DashboardImages {

QString shelfBackgroundPath() { return QStringLiteral(":/images/images/bkg-dashboard.png"); }

QString barBackgroundPath() { return QStringLiteral(":/images/images/bkg-menu.png"); }

QPixmap pixmap(const QString &path)
{
    auto it = kept().constFind(path);
    if (it != kept().constEnd())
        return it.value();
    // Read as QPixmap(path) reads it, without its entry in the shared cache.
    QImageReader reader(path);
    const QPixmap read = QPixmap::fromImage(reader.read());
    if (!read.isNull()) {
        releaseWithTheApplication();
        kept().insert(path, read);
    }
    return read;
}

void preload(const QStringList &paths)
{
    for (const QString &path : paths)
        pixmap(path);
}

void release() { kept().clear(); }

int keptCount() { return kept().size(); }

} // namespace DashboardImages
