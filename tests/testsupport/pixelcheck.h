#pragma once

// Pixel checks for drawn widgets: whether an icon reads against the ground it
// is drawn on, and where a picture's opaque pixels lie.

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <QtDebug>

#include <cstdlib>

namespace TestSupport {

// The most frequent colour of the image: the ground a control is drawn on.
inline QRgb dominantColor(const QImage &image)
{
    QHash<QRgb, int> counts;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++counts[img.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    return best;
}

// How many pixels differ from the ground by more than minDelta in at least
// one channel.
inline int pixelsStandingOut(const QImage &image, QRgb ground, int minDelta = 70)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            const int d = qMax(std::abs(qRed(c) - qRed(ground)),
                               qMax(std::abs(qGreen(c) - qGreen(ground)), std::abs(qBlue(c) - qBlue(ground))));
            if (d > minDelta)
                ++n;
        }
    return n;
}

// The part of window's grab that shows child.
inline QImage grabOf(const QImage &windowGrab, const QWidget *window, const QWidget *child)
{
    const qreal dpr = windowGrab.devicePixelRatio();
    const QRect r(child->mapTo(window, QPoint(0, 0)), child->size());
    return windowGrab.copy(QRect((r.topLeft() * dpr), (r.size() * dpr)));
}

// The bounding box of the pixels whose alpha is above minAlpha.
inline QRect opaqueBounds(const QImage &image, int minAlpha = 40)
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > minAlpha)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The widget as the user sees it; written as `name` into APP_SCREENSHOT_DIR
// (the documentation's pictures) when that names a folder.
inline QImage takeShot(QWidget *widget, const QString &name)
{
    QApplication::processEvents();
    const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = qEnvironmentVariable("APP_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        if (!shot.save(QDir(folder).filePath(name)))
            qWarning() << "takeShot() cannot write" << name << "in" << folder;
    }
    return shot;
}

// How many pixels, sampled every 2, are not (nearly) white.
inline int inkPixels(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 200 || c.green() < 200 || c.blue() < 200)
                ++ink;
        }
    return ink;
}

// Saves a picture for a person to look at when APP_LOOKS_DIR names a folder.
inline void saveForLooking(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("APP_LOOKS_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Checks every visible icon button of a shown bar: its icon must stand out
// from the bar's ground and, with alsoOwnGround, from the button's own ground
// (a checked button has one). Returns the x of each button whose icon does
// not read, as text; *count receives the number of icon buttons checked. The bar's
// picture is saved for looking under lookName.
inline QStringList unreadableIconButtons(QWidget *bar, const QString &lookName, bool alsoOwnGround, int *count)
{
    const QImage shot = bar->grab().toImage();
    saveForLooking(shot, lookName);
    const QRgb ground = dominantColor(shot);
    QStringList unreadable;
    *count = 0;
    for (QToolButton *button : bar->findChildren<QToolButton *>()) {
        if (button->icon().isNull() || !button->isVisible())
            continue;
        ++*count;
        const QImage picture = grabOf(shot, bar, button);
        bool reads = pixelsStandingOut(picture, ground) >= 25;
        if (alsoOwnGround)
            reads = reads && pixelsStandingOut(picture, dominantColor(picture)) >= 25;
        if (!reads)
            unreadable << QString::number(button->x());
    }
    return unreadable;
}

// Counts the paints of the widgets it is installed on.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace TestSupport
