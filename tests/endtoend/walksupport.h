#pragma once

// Helpers of the end-to-end walks through the whole program: the login
// popup's fields, pictures of the screens (written for the documentation
// when APP_SCREENSHOT_DIR names a folder), pixel comparisons and the
// top-level windows a step opens.

#include "accounts/loginpopup.h"
#include "testsupport/italian.h"
#include "testsupport/loginsteps.h"
#include "testsupport/pixelcheck.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QSet>
#include <QString>
#include <QWidget>
#include <QtDebug>
#include <QtTest>

namespace WalkSupport {

using TestSupport::buttonWithText;
using TestSupport::inkPixels;
using TestSupport::loginField;
using TestSupport::takeShot;
using TestSupport::tryLogin;

inline bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// How many distinct colours (to 4 bits a channel) a part of the picture
// holds, sampled every 4 pixels: a blank area has one or two.
inline int coloursIn(const QImage &image, const QRect &rect)
{
    QSet<QRgb> colours;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); y += 4)
        for (int x = r.left(); x <= r.right(); x += 4)
            colours.insert(image.pixel(x, y) & 0xF0F0F0);
    return colours.size();
}

struct Match {
    int same = 0;
    int compared = 0;
    bool good() const { return compared >= 20 && same >= compared * 9 / 10; }
    QString describe() const { return QStringLiteral("%1 of %2").arg(same).arg(compared); }
};

// Compares a 9 x 9 lattice of the source's pixels with the picture's pixels
// at topLeft + the same offset, within clip (the source is shown one pixel
// per pixel). With slack, a point also matches a picture pixel up to that
// many pixels away (a scaled picture's edges fall a pixel aside).
inline Match comparePicture(const QImage &shot, const QImage &source, QPoint topLeft, const QRect &clip, int slack = 0)
{
    Match m;
    for (int fy = 1; fy < 10; ++fy) {
        for (int fx = 1; fx < 10; ++fx) {
            const QPoint inSource(source.width() * fx / 10, source.height() * fy / 10);
            const QPoint onShot = topLeft + inSource;
            if (!clip.contains(onShot) || !shot.rect().contains(onShot))
                continue;
            ++m.compared;
            bool same = false;
            for (int dy = -slack; dy <= slack && !same; ++dy)
                for (int dx = -slack; dx <= slack && !same; ++dx) {
                    const QPoint p = onShot + QPoint(dx, dy);
                    same = shot.rect().contains(p) && near(shot.pixel(p), source.pixel(inSource), 24);
                }
            m.same += same ? 1 : 0;
        }
    }
    return m;
}

// The visible top-level windows of a kind.
template <class T>
QList<T *> visibleWindows()
{
    QList<T *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (T *t = qobject_cast<T *>(w); t && t->isVisible())
            out << t;
    return out;
}

} // namespace WalkSupport

// The state one walk through a user's day carries from step to step: the
// pass of the program (window and master controller), the answers to its
// message boxes, the books it handled and the contents it made, by kind.
class AppMainWindow;
class MasterController;
namespace MessageBox {
class Recorder;
}

struct WalkDay {
    AppMainWindow *window = nullptr;
    MasterController *controller = nullptr;
    MessageBox::Recorder *boxes = nullptr;
    TestSupport::Italian *italian = nullptr; // the program's and Qt's Italian, installed first
    QString book;                            // the book read (installed in the downloads step)
    QString articleId;                       // the article opened
    // Sync ids of the contents made, by the archive's kinds: "text",
    // "hyperlink", "capture".
    QMap<QString, QStringList> made;
};
