#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// application/x-www-form-urlencoded bodies: every key and value is encoded,
// so that "+", "&" and "=" in a text reach the server as written.
namespace FormBody {

QByteArray encode(const QString &value);
QByteArray build(const QList<QPair<QString, QString>> &fields);

} // namespace FormBody
