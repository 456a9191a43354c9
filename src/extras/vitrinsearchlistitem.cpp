/*
 * Lays out a fixed 640 x 50 row by hand, with the badge at the left, the label from x = 170 and
 * the check box 80 pixels before the right edge. The type only affects the badge's text and
 * colour. Toggling the check box emits the id and the full label to add the entity, or the id
 * alone to remove it.
 */
#include "extras/vitrinsearchlistitem.h"

#include "foundation/textfit.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>

VitrinSearchListItem::VitrinSearchListItem(const QString &id, const QString &type, const QString &label,
                                           QWidget *parent)
    : QWidget(parent)
    , m_id(id)
    , m_type(type)
    , m_labelText(label)
{
    // Must run before colourForType() is used for the badge below; with an empty map the colour
    // would be an empty string.
    fillTypeColours();
    setFixedSize(640, 50);

    m_badge = new QLabel(badgeText(type), this);
    // The radius is half the badge's height of 40, which gives it round ends.
    m_badge->setStyleSheet(QStringLiteral("background-color: ") + colourForType(type)
                           + QStringLiteral("; color: white; border-radius: 20px"));
    m_badge->setMaximumWidth(150);
    m_badge->setFixedHeight(40);
    m_badge->setMargin(10);
    m_badge->setWordWrap(false);
    QFont bold = m_badge->font();
    bold.setWeight(75);
    m_badge->setFont(bold);
    m_badge->move(5, 5);
    // Measured after the bold font is set, since the font changes the size hint. At most 150 wide
    // from x = 5, the badge ends by 155 and stays clear of the label at 170.
    m_badge->resize(qMin(m_badge->sizeHint().width(), 150), 40);

    m_checkBox = new QCheckBox(this);
    m_checkBox->setGeometry(width() - 80, 5, m_checkBox->sizeHint().width(), 40);

    // The label's text ends a small gap before the check box (the label
    // itself is wider and lies under it); a longer text is elided and keeps
    // its whole form as tool tip.
    m_label = new QLabel(this);
    m_label->setGeometry(170, 5, width() - 60, 40);
    // With the row 640 wide the label spans 170 to 750 and the check box starts at 560. The margin
    // is 750 - 550 = 200, which leaves 380 pixels for the text.
    m_label->setContentsMargins(0, 0, m_label->geometry().right() + 1 - (m_checkBox->x() - 10), 0);
    TextFit::setElidedText(m_label, label);
    // The label was created later and would lie on top of the check box and take its clicks.
    m_checkBox->raise();
    m_checkBox->setChecked(false);
    connect(m_checkBox, &QCheckBox::toggled, this, &VitrinSearchListItem::checkboxToggled);
}

// Texts of up to 15 characters stay whole, so "classificazione" fits exactly. Longer ones keep 13
// characters plus dots: "personaggio_letterario" becomes "PERSONAGGIO L...".
QString VitrinSearchListItem::badgeText(const QString &type)
{
    QString text = type.toUpper().replace(QLatin1Char('_'), QLatin1Char(' '));
    if (text.size() > 15)
        text = text.left(13) + QStringLiteral("...");
    return text;
}

void VitrinSearchListItem::checkboxToggled(bool p_toggle)
{
    if (p_toggle)
        emit addToSearchList(m_id, m_labelText);
    else
        emit removeFromSearchList(m_id);
}

// The lookup is exact and case-sensitive: "opera" is found, while "Opera" or an empty type gets
// the "__default__" colour.
QString VitrinSearchListItem::colourForType(const QString &type) const
{
    return m_typeColours.value(type, m_typeColours.value(QStringLiteral("__default__")));
}

void VitrinSearchListItem::fillTypeColours()
{
    // Keys differing only in case are separate entries, as with "organo_dello_stato" and
    // "organo_dello_Stato". The "__default__" row has to stay, as colourForType() falls back on
    // it.
    static const char *const table[][2] = {
        {"evento", "#db6d32"},
        {"persona", "#c80300"},
        {"periodo", "#c23b63"},
        {"concetto", "#499438"},
        {"popolo", "#A0522D"},
        {"luogo", "#0c8fb9"},
        {"organizzazione", "#99679c"},
        {"autore", "#FF6600"},
        {"opera", "#00A2CD"},
        {"corrente", "#00A467"},
        {"gruppo", "#FF274D"},
        {"genere", "#8A954F"},
        {"personaggio", "#9068C4"},
        {"branca", "#5CAA19"},
        {"teoria", "#629FD3"},
        {"teorema", "#5D32D8"},
        {"processo", "#7A0A00"},
        {"trattato", "#FF5E8E"},
        {"scienziato", "#FF6600"},
        {"legge", "#005358"},
        {"fonte", "#00A2CD"},
        {"tassonomia", "#BD8AFF"},
        {"prodotto", "#208406"},
        {"scoperta", "#43D4FF"},
        {"strumento", "#FF9E00"},
        {"fenomeno", "#8988EE"},
        {"disciplina", "#330000"},
        {"classificazione", "#663300"},
        {"fonte_del_diritto", "#333366"},
        {"genere_letterario", "#666633"},
        {"materiale", "#999999"},
        {"movimento", "#333333"},
        {"organo_dello_stato", "#FFCCFF"},
        {"personaggio_letterario", "#CCCC33"},
        {"scuola_economica", "#000066"},
        {"teoria_economica", "#FF3300"},
        {"organo_dello_Stato", "#AB9A1F"},
        {"__default__", "#00A2CD"},
    };
    for (const auto &row : table)
        m_typeColours.insert(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));
}
