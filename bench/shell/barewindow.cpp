// The reference of the start-up bench: a bare Qt program that shows one
// window and prints "shown" the moment that window is first painted, then
// ends. Nothing else is loaded.

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *window) : m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1200, 800);
    FirstPaint watch(&window);
    window.installEventFilter(&watch);
    window.show();
    return QApplication::exec();
}
