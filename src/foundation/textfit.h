#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

// Keeps short texts readable in fields whose width the screen fixes: a text
// that does not fit is drawn in a smaller font, or elided with "…" and its
// full form given as tool tip. Each function installs a small helper on the
// widget that fits the text again whenever the widget is resized or its text
// changes.
namespace TextFit {

// Point size below which a text is not shrunk any further.
constexpr qreal kMinimumPointSize = 6.5;

// The width in pixels that a line edit or a combo box has for its text.
int textWidth(const QLineEdit *edit);
int textWidth(const QComboBox *combo);

// The field's font shrinks (never below kMinimumPointSize) until its text fits.
void fitLineEdit(QLineEdit *edit);
// The same for the combo's current item; its tool tip is the current item's text.
void fitComboBox(QComboBox *combo);
// The label shows fullText, elided at the right when it does not fit its
// width; an elided label has the full text as tool tip.
void setElidedText(QLabel *label, const QString &fullText);

} // namespace TextFit
