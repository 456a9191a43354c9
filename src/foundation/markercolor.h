#pragma once

#include <QMetaType>
#include <QString>

// The nine marker colours of the article page and of the free-hand drawing
// layer.
enum MarkerColor {
    MarkerColorYellow = 0,
    MarkerColorRed = 1,
    MarkerColorGreen = 2,
    MarkerColorLightBlue = 3,
    MarkerColorPink = 4,
    MarkerColorDarkGreen = 5,
    MarkerColorPureRed = 6,
    MarkerColorBlack = 7,
    MarkerColorDarkBlue = 8
};

Q_DECLARE_METATYPE(MarkerColor)

// Six hexadecimal digits without "#"; "000000" (and a warning) outside 0..8.
QString markerColorToRgbHEX(MarkerColor color);
