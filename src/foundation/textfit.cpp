/*
 * Shrinks fonts or elides text so that it fits the width of its widget. The three public functions
 * install one Refitter per widget, which repeats the fit on resize and show; line edits and combo
 * boxes also refit on a signal. What must outlast a fit, the starting font or the full text, is
 * kept in dynamic properties of the widget, so each fit starts from the original and not from the
 * last result.
 */
#include "foundation/textfit.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace {

const char kFullTextProperty[] = "textFitFullText";
const char kBaseFontProperty[] = "textFitBaseFont";
const char kRefitterName[] = "textFitRefitter";

// QLineEdit keeps this many pixels free on each side of its text.
constexpr int kLineEditInnerMargin = 2;

// The font found at the first fit is remembered, so a shrunken font never becomes the new starting
// point and a shorter text can grow back. The wanted font therefore has to be set before the first
// fit.
QFont baseFont(QWidget *w)
{
    const QVariant stored = w->property(kBaseFontProperty);
    if (stored.isValid())
        return stored.value<QFont>();
    const QFont font = w->font();
    w->setProperty(kBaseFontProperty, font);
    return font;
}

// The largest font, from the widget's own one down to the minimum, in which
// text is at most width pixels wide.
QFont fittingFont(QWidget *w, const QString &text, int width)
{
    QFont font = baseFont(w);
    // A width of zero or less leaves nothing to measure against, so the original font is used.
    if (text.isEmpty() || width <= 0)
        return font;
    // A font sized in pixels reports a point size of -1; stepping then starts from 9.0, and the
    // font itself changes only if the text is too wide.
    qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
    // Steps down by half a point, with the last step clipped to the minimum: 7.2, 6.7, then 6.5
    // instead of 6.2. The loop ends there even if the text is still too wide, and a font that
    // starts below 6.5 is left alone.
    while (QFontMetrics(font).horizontalAdvance(text) > width && size > TextFit::kMinimumPointSize) {
        size = qMax(TextFit::kMinimumPointSize, size - 0.5);
        font.setPointSizeF(size);
    }
    return font;
}

void refitLineEdit(QLineEdit *edit)
{
    const QFont font = fittingFont(edit, edit->text(), TextFit::textWidth(edit));
    // Setting a font can trigger a new layout and another resize; skipping an equal one lets that
    // cycle end.
    if (font != edit->font())
        edit->setFont(font);
}

void refitComboBox(QComboBox *combo)
{
    const QString text = combo->currentText();
    combo->setToolTip(text);
    const QFont font = fittingFont(combo, text, TextFit::textWidth(combo));
    if (font != combo->font())
        combo->setFont(font);
}

void refitLabel(QLabel *label)
{
    // Reads the stored full text, since the label's own text may already be elided; a wider label
    // can thus show more again.
    const QString full = label->property(kFullTextProperty).toString();
    const int width = label->contentsRect().width() - 2 * label->margin() - label->indent();
    const QFontMetrics metrics(label->font());
    QString shown = full;
    if (width > 0 && metrics.horizontalAdvance(full) > width)
        shown = metrics.elidedText(full, Qt::ElideRight, width);
    label->setToolTip(shown == full ? QString() : full);
    // Changing the text asks for a new layout, so an unchanged one is not set again.
    if (label->text() != shown)
        label->setText(shown);
}

// Fits the widget's text again on every resize or show.
class Refitter : public QObject
{
public:
    // The widget becomes the parent, so the helper is destroyed with it.
    Refitter(QWidget *widget, void (*refit)(QWidget *))
        : QObject(widget)
        , m_refit(refit)
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            m_refit(static_cast<QWidget *>(watched));
        // Returning false lets the widget handle the event itself as well.
        return false;
    }

private:
    void (*m_refit)(QWidget *);
};

// True only for the first installation on a widget, which tells callers to connect their signal
// just once. Only direct children are searched, so the helper of a nested field, such as the line
// edit inside an editable combo box, is not taken for this widget's own.
template <typename W>
bool installRefitter(W *w, void (*refit)(QWidget *))
{
    if (w->template findChild<QObject *>(QLatin1String(kRefitterName), Qt::FindDirectChildrenOnly))
        return false;
    auto *refitter = new Refitter(w, refit);
    refitter->setObjectName(QLatin1String(kRefitterName));
    w->installEventFilter(refitter);
    return true;
}

} // namespace

namespace TextFit {

int textWidth(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // With a contents width of 100 and text margins of 3 and 5, the text gets 100 - 3 - 5 - 4 = 88
    // pixels.
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditInnerMargin;
}

int textWidth(const QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // The label is drawn with a small inner margin on each side.
    return field.width() - 4;
}

void fitLineEdit(QLineEdit *edit)
{
    if (installRefitter(edit, [](QWidget *w) { refitLineEdit(static_cast<QLineEdit *>(w)); }))
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { refitLineEdit(edit); });
    refitLineEdit(edit);
}

void fitComboBox(QComboBox *combo)
{
    if (installRefitter(combo, [](QWidget *w) { refitComboBox(static_cast<QComboBox *>(w)); }))
        QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo,
                         [combo] { refitComboBox(combo); });
    refitComboBox(combo);
}

void setElidedText(QLabel *label, const QString &fullText)
{
    // Stored first, because refitLabel takes its text from this property.
    label->setProperty(kFullTextProperty, fullText);
    // The label takes the width its layout gives it, whatever the text's length.
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    // No signal is connected here: a new text comes in through this function, which refits at
    // once.
    installRefitter(label, [](QWidget *w) { refitLabel(static_cast<QLabel *>(w)); });
    refitLabel(label);
}

} // namespace TextFit
