/*
 * Keeps pixmaps in one hash for the whole program and calls make only for a key not yet there. A
 * null pixmap is kept like any other, so make is not tried again for that key.
 */
#include "readerscreen/programicons.h"

#include <QCoreApplication>
#include <QHash>

namespace {
QHash<QString, QPixmap> &icons()
{
    static QHash<QString, QPixmap> kept;
    static const bool dropAtExit = [] {
        // Pixmaps go before the application does.
        qAddPostRoutine([] { kept.clear(); });
        return true;
    }();
    Q_UNUSED(dropAtExit)
    return kept;
}
} // namespace

QPixmap ProgramIcons::kept(const QString &key, const std::function<QPixmap()> &make)
{
    QHash<QString, QPixmap> &all = icons();
    auto it = all.constFind(key);
    if (it == all.constEnd())
        it = all.insert(key, make());
    return it.value();
}
