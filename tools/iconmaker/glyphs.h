#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

// Simple line-art glyphs drawn in a 100 x 100 unit box, so that every icon
// of the program shares one stroke weight and one set of shapes.
namespace Glyphs {

struct Options {
    QColor fg;        // stroke and fill colour
    QColor bg;        // colour of details cut out of filled shapes
    qreal stroke = 9; // stroke width in units of the 100-unit box
    int number = 0;   // numbered glyphs (stroke weights)
};

// Draws the named glyph into box. Returns false for an unknown name.
bool draw(QPainter &p, const QString &name, const QRectF &box, const Options &opt);

// Every glyph name draw() knows.
QStringList names();

} // namespace Glyphs
