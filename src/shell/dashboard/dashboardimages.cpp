#include "shell/dashboard/dashboardimages.h"

#include "foundation/imagefiles.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPointer>

#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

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

// The threads reading them, joined when the pictures are let go.
std::vector<std::thread> &readers()
{
    static std::vector<std::thread> threads;
    return threads;
}

QImage readPicture(const QString &path)
{
    // Read as QPixmap(path) reads it, without its entry in the shared cache.
    return ImageFiles::read(path);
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
    // One worker reads them in turn, each ready as soon as it is read.
    auto promises = std::make_shared<std::vector<std::pair<QString, std::promise<QImage>>>>();
    for (const QString &path : paths) {
        if (kept().contains(path) || coming().contains(path))
            continue;
        promises->emplace_back(path, std::promise<QImage>());
        coming().insert(path, promises->back().second.get_future().share());
    }
    if (promises->empty())
        return;
    readers().emplace_back([promises] {
        for (auto &[path, promise] : *promises)
            promise.set_value(readPicture(path));
    });
}

void release()
{
    kept().clear();
    // What is still being read is waited for and dropped.
    for (std::thread &reader : readers())
        reader.join();
    readers().clear();
    coming().clear();
}

int keptCount() { return kept().size(); }

} // namespace DashboardImages
