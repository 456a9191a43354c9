/*
 * Joins field pairs into a form body, with values escaped as UTF-8.
 */
#include "foundation/formbody.h"

namespace FormBody {

QByteArray encode(const QString &value)
{
    QByteArray encoded = value.toUtf8().toPercentEncoding(QByteArray("*"), QByteArray("~"));
    // A literal plus is already %2B here, so "a+b c" becomes "a%2Bb+c".
    encoded.replace("%20", "+");
    return encoded;
}

QByteArray build(const QList<QPair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &field : fields) {
        if (!body.isEmpty())
            body += '&';
        body += field.first.toUtf8() + '=' + encode(field.second);
    }
    return body;
}

} // namespace FormBody
