#pragma once

#include <QColor>

class QLabel;

// The look of a label's text set on its font and palette: what a style
// sheet of a colour and a pixel size draws, without a style sheet of its
// own to parse, match and polish for every label made.
namespace LabelLook {

void apply(QLabel *label, const QColor &color, int pixelSize, bool bold = false);

// The colour alone, the font left as it is.
void setColor(QLabel *label, const QColor &color);

// The colour a label draws its text with.
QColor color(const QLabel *label);

} // namespace LabelLook
