#include "foundation/indexlistbutton.h"

#include <QMouseEvent>

IndexListButton::IndexListButton(const QString &id, QWidget *parent)
    : QLabel(parent)
    , m_id(id)
{
    setText(QStringLiteral(">"));
    setCursor(Qt::PointingHandCursor);
}

IndexListButton::~IndexListButton() = default;

QString IndexListButton::id() const { return m_id; }

void IndexListButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Handled here: the row around the button must not see this release.
    event->accept();
    emit clicked(m_id);
    emit closeIndexPopup();
}
