#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// application/x-www-form-urlencoded bodies: every value is encoded, so that
// "+", "&", "=" and spaces in a text reach the server as written. Keys are
// the program's own field names and go out as they stand.
namespace FormBody {

QByteArray encode(const QString &value);
QByteArray build(const QList<QPair<QString, QString>> &fields);

} // namespace FormBody
