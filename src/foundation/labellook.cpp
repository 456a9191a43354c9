/*
 * Writes a label's font and text colour straight into its QFont and QPalette, and reads the colour
 * back from the same palette.
 */
#include "foundation/labellook.h"

#include <QLabel>

namespace LabelLook {

void apply(QLabel *label, const QColor &color, int pixelSize, bool bold)
{
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    setColor(label, color);
}

void setColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    // color() reads WindowText, so this role must stay among those set here.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

QColor color(const QLabel *label) { return label->palette().color(QPalette::WindowText); }

} // namespace LabelLook
