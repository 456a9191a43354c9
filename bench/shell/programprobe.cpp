// Linked only into the process bench's copy of the program (the program's
// own main and code, unchanged): a listener on standard input that answers
// the bench's questions about what is on the screen, so that the bench can
// click where a person would. It does nothing until asked and asks nothing
// of the program at start.
//
//   where CODE   "at X Y": the middle of the read button of the book CODE's
//                tile on the screen, or "none" while it is not shown
//   where next   "at X Y": the middle of the reader's next-page button, or
//                "none" while it is not shown
//   pdf CODE     "pdf PATH": the file of the book's first page
//   zoom up|down "zoom Z": presses the reader's zoom button, then its zoom;
//   zoom none    only its zoom
//   memory       the allocator's heap and mapped blocks, and the sizes of
//                the page images on the reader's scene (for a traced run)

#include "foundation/filemanager.h"
#include "foundation/iconpaths.h"
#include "readerscreen/scene/readerview.h"
#include "readerscreen/toolbar/readertoolbar.h"
#include "shell/dashboard/bookthumb.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QPushButton>
#include <QSlider>
#include <QSocketNotifier>
#include <QToolButton>
#include <QWidget>

#include <cstdio>
#include <functional>

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

void answer(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

template <typename T>
T *findShown(const std::function<bool(T *)> &accept)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (T *w : top->findChildren<T *>()) {
            if (w->isVisible() && accept(w))
                return w;
        }
    }
    return nullptr;
}

void handle(const QString &line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString what = words.value(0);
    const QString arg = words.value(1);
    if (what == QLatin1String("where") && arg == QLatin1String("next")) {
        // The tool bar's button with the next-page icon.
        const QImage next = QIcon(IconPaths::getChangePageRightIcon()).pixmap(16).toImage();
        ReaderToolBar *bar = findShown<ReaderToolBar>([](ReaderToolBar *) { return true; });
        QToolButton *button = nullptr;
        for (QToolButton *b : bar ? bar->findChildren<QToolButton *>() : QList<QToolButton *>()) {
            if (b->isVisible() && !b->icon().isNull() && b->icon().pixmap(16).toImage() == next)
                button = b;
        }
        if (!button) {
            answer(QStringLiteral("none"));
            return;
        }
        const QPoint at = button->mapToGlobal(button->rect().center());
        answer(QStringLiteral("at %1 %2").arg(at.x()).arg(at.y()));
    } else if (what == QLatin1String("where")) {
        BookThumb *tile = findShown<BookThumb>([&arg](BookThumb *t) { return t->getIssueCode() == arg; });
        QPushButton *read = tile ? tile->readButton() : nullptr;
        if (!read || !read->isVisible()) {
            answer(QStringLiteral("none"));
            return;
        }
        const QPoint at = read->mapToGlobal(read->rect().center());
        answer(QStringLiteral("at %1 %2").arg(at.x()).arg(at.y()));
    } else if (what == QLatin1String("pdf")) {
        answer(QStringLiteral("pdf ") + FileManager::getPageFilePath(arg, 1));
    } else if (what == QLatin1String("zoom")) {
        ReaderToolBar *bar = findShown<ReaderToolBar>([](ReaderToolBar *) { return true; });
        QSlider *slider = bar ? bar->findChild<QSlider *>() : nullptr;
        if (!slider) {
            answer(QStringLiteral("none"));
            return;
        }
        if (arg == QLatin1String("up"))
            emit bar->zoomUpClicked();
        else if (arg == QLatin1String("down"))
            emit bar->zoomDownClicked();
        answer(QStringLiteral("zoom %1").arg(slider->value()));
    } else if (what == QLatin1String("memory")) {
        QString text;
#ifdef __GLIBC__
        const struct mallinfo2 m = mallinfo2();
        text += QStringLiteral("heap %1 MB (in use %2, free %3), mapped %4 MB in %5")
                    .arg(m.arena / 1048576.0, 0, 'f', 1)
                    .arg(m.uordblks / 1048576.0, 0, 'f', 1)
                    .arg(m.fordblks / 1048576.0, 0, 'f', 1)
                    .arg(m.hblkhd / 1048576.0, 0, 'f', 1)
                    .arg(m.hblks);
#endif
        ReaderView *view = findShown<ReaderView>([](ReaderView *) { return true; });
        if (view && view->scene()) {
            text += QStringLiteral("; pixmaps");
            for (QGraphicsItem *item : view->scene()->items()) {
                if (auto *p = dynamic_cast<QGraphicsPixmapItem *>(item))
                    text += QStringLiteral(" %1x%2").arg(p->pixmap().width()).arg(p->pixmap().height());
            }
        }
        answer(text);
    } else {
        answer(QStringLiteral("unknown"));
    }
}

void installProbe()
{
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    auto *pending = new QByteArray;
    QObject::connect(qApp, &QObject::destroyed, [pending] { delete pending; });
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pending] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            notifier->setEnabled(false);
            return;
        }
        pending->append(buffer, int(n));
        int end;
        while ((end = pending->indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending->left(end)).trimmed();
            pending->remove(0, end + 1);
            handle(line);
        }
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
