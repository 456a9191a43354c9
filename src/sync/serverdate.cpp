/*
 * Converts between the server's date text and seconds since 1970, independently of the computer's
 * language and time zone.
 */
#include "sync/serverdate.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

uint parseServerDate(QString date)
{
    // Both lists run from January to December, so one index links an English abbreviation to its
    // Italian one: "02 Jan 1970 00:00:00 GMT" becomes "02 Gen 1970 00:00:00" and gives 86400.
    static const QStringList english = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const QStringList local = {"Gen", "Feb", "Mar", "Apr", "Mag", "Giu",
                                      "Lug", "Ago", "Set", "Ott", "Nov", "Dic"};
    date.remove(QStringLiteral(" GMT"));
    for (int i = 0; i < english.size(); ++i) {
        if (date.contains(english.at(i), Qt::CaseInsensitive)) {
            date.replace(english.at(i), local.at(i), Qt::CaseSensitive);
            break;
        }
    }
    const QLocale locale(QLocale::Italian, QLocale::Italy);
    QDateTime parsed = locale.toDateTime(date, QStringLiteral("dd MMM yyyy hh:mm:ss"));
    // Keeps the clock reading and declares it UTC; otherwise the result would shift by the local
    // offset.
    parsed.setTimeSpec(Qt::UTC);
    if (!parsed.isValid())
        return 4294967295u;
    const qint64 seconds = parsed.toSecsSinceEpoch();
    // The largest uint is reserved for failure, so a real date may reach 4294967294 at most.
    if (seconds < 0 || seconds > qint64(4294967294LL))
        return 4294967295u;
    return uint(seconds);
}

QString formatServerDate(uint secondsSinceEpoch)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(qint64(secondsSinceEpoch), Qt::UTC);
    return QLocale(QLocale::English).toString(t, QStringLiteral("dd MMM yyyy hh:mm:ss")) + QStringLiteral(" GMT");
}
