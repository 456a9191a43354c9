// The reference of the start-up benches: a bare Qt program that shows one
// window and prints "shown" the moment that window is first painted, then
// ends; with --stay it stays open (the process bench watches the screen and
// ends it). Nothing else is loaded. With --raster it takes the program's
// one application setting: windows drawn in memory, no GL.

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {

class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *window, bool stay)
        : m_window(window)
        , m_stay(stay)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            if (!m_stay)
                QCoreApplication::exit(0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    bool m_stay;
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    // --raster: drawn in memory only, as the program's windows are (no GL
    // libraries loaded).
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--raster") == 0)
            QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    }
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1200, 800);
    FirstPaint watch(&window, app.arguments().contains(QStringLiteral("--stay")));
    window.installEventFilter(&watch);
    window.show();
    return QApplication::exec();
}
