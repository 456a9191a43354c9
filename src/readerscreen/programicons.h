#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

namespace ProgramIcons {
// The program's own icon under this key, made once by make and kept until
// the application goes (the program's icons never change while it runs).
QPixmap kept(const QString &key, const std::function<QPixmap()> &make);
} // namespace ProgramIcons
