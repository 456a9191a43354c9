#include "foundation/jsstring.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace JsString {

QString literal(const QString &text)
{
    // JSON's string form is a valid JavaScript literal; U+2028/U+2029 are
    // line terminators in older JavaScript engines and are escaped as well.
    QString json = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    json = json.mid(1, json.size() - 2);
    json.replace(QChar(0x2028), QLatin1String("\\u2028"));
    json.replace(QChar(0x2029), QLatin1String("\\u2029"));
    json.replace(QLatin1String("</"), QLatin1String("<\\/"));
    return json;
}

} // namespace JsString
