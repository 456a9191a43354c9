#include "annotations/customstyle.h"

#include <QStyleOption>
#include <QWebView>

void CustomStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    if ((element == CE_CheckBox || element == CE_RadioButton) && option && option->styleObject
        && qobject_cast<QWebView *>(option->styleObject)) {
        option->styleObject->setProperty("_q_no_animation", true);
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
