#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("DURONA 17 - Zevuda"));
    label.show();
    return app.exec();
}
