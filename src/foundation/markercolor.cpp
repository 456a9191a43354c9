/*
 * Maps a marker colour number to six hexadecimal digits, falling back to black with a warning for
 * an unknown number.
 */
#include "foundation/markercolor.h"

#include <QDebug>

QString markerColorToRgbHEX(MarkerColor color)
{
    // Switching on the int lets a number cast from outside the enumeration reach the default
    // branch. Black is also the regular result for 7, so only the warning tells the two apart.
    switch (static_cast<int>(color)) {
    case 0:
        return QStringLiteral("ffff00");
    case 1:
        return QStringLiteral("ef3939");
    case 2:
        return QStringLiteral("31db41");
    case 3:
        return QStringLiteral("38aee8");
    case 4:
        return QStringLiteral("ee4598");
    case 5:
        return QStringLiteral("15721e");
    case 6:
        return QStringLiteral("ff0000");
    case 7:
        return QStringLiteral("000000");
    case 8:
        return QStringLiteral("2c349b");
    default:
        qWarning().noquote() << "Invalid color " + QString::number(static_cast<int>(color));
        return QStringLiteral("000000");
    }
}
