#include "shell/dashboard/dashboardimages.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPointer>

#include <future>

namespace {

QHash<QString, QPixmap> &kept()
{
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

// Pictures being read on threads of their own.
QHash<QString, std::shared_future<QImage>> &coming()
{
    static QHash<QString, std::shared_future<QImage>> pictures;
    return pictures;
}

QImage readPicture(const QString &path)
{
    // Read as QPixmap(path) reads it, without its entry in the shared cache.
    QImageReader reader(path);
    return reader.read();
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
    const auto pending = coming().find(path);
    QPixmap picture;
    if (pending != coming().end()) {
        picture = QPixmap::fromImage(pending.value().get());
        coming().erase(pending);
    } else {
        picture = QPixmap::fromImage(readPicture(path));
    }
    if (!picture.isNull()) {
        releaseWithTheApplication();
        kept().insert(path, picture);
    }
    return picture;
}

void preload(const QStringList &paths)
{
    for (const QString &path : paths)
        pixmap(path);
}

void prepare(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (!kept().contains(path) && !coming().contains(path))
            coming().insert(path, std::async(std::launch::async, readPicture, path).share());
    }
}

void release()
{
    kept().clear();
    // What is still being read is waited for and dropped.
    coming().clear();
}

int keptCount() { return kept().size(); }

} // namespace DashboardImages
