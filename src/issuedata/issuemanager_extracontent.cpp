// Look-ups of the open issue's extra-content rows by area and by page: the
// restricted flag, the area's own icon and the first area of a page. The
// table is read once, when one of them is first asked, and the answers are
// kept until the issue's connection is released.
#include "issuedata/issuemanager.h"

#include <QSqlQuery>

#include <cmath>
#include <limits>

namespace {

bool readRestricted(const QVariant &value)
{
    if (value.isNull())
        return false;
    const QString text = value.toString().trimmed();
    return !(text.isEmpty() || text == QLatin1String("0")
             || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

// The key under which a stored id is kept: its text, as a bound text value
// equal to it would read. NULL and binary values equal no bound text.
bool storedKey(const QVariant &value, QString *key)
{
    if (value.isNull() || value.type() == QVariant::ByteArray)
        return false;
    *key = value.toString();
    return true;
}

// Whether the table could hold a row equal to the bound text that no key
// spells the same way: the id columns compare numbers, so a number written
// otherwise ("012", " 12", "12.0") can equal a stored integer. Such a rare
// question is asked of the file itself.
bool mayEqualOtherwise(const QString &key)
{
    bool isNumber = false;
    key.trimmed().toDouble(&isNumber);
    if (!isNumber)
        return false;
    bool isInteger = false;
    const qlonglong n = key.toLongLong(&isInteger);
    return !(isInteger && QString::number(n) == key);
}

// The page position a stored value equals when an integer is bound against
// it: integers and whole reals, and text that spells the integer.
bool positionKey(const QVariant &value, int *key)
{
    if (value.isNull())
        return false;
    switch (value.type()) {
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        *key = int(n);
        return true;
    }
    case QVariant::Double: {
        const double d = value.toDouble();
        if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return false;
        *key = int(d);
        return true;
    }
    case QVariant::String: {
        bool ok = false;
        const int n = value.toString().toInt(&ok);
        if (!ok || QString::number(n) != value.toString())
            return false;
        *key = n;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool IssueManager::extraContentFactsReady()
{
    // The owner-thread check comes first, as for any question to the file.
    if (m_extraFactsState == ExtraFactsUnreadable || !issueDbReady())
        return false;
    if (m_extraFactsState == ExtraFactsRead)
        return true;
    QSqlQuery query(m_issueDb);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT area_id, page_id, restricted, icon FROM extra_content"))) {
        // Each question then goes to the file on its own, as it would
        // without the table being read.
        m_extraFactsState = ExtraFactsUnreadable;
        return false;
    }
    // The first row of an id answers for it, as a look-up by that id finds.
    while (query.next()) {
        QString key;
        if (storedKey(query.value(0), &key) && !m_extraFactsByArea.contains(key)) {
            const QVariant icon = query.value(3);
            m_extraFactsByArea.insert(
                key, AreaExtraFacts{readRestricted(query.value(2)), icon.isNull() ? QString() : icon.toString()});
        }
        if (storedKey(query.value(1), &key) && !m_firstExtraAreaByPage.contains(key))
            m_firstExtraAreaByPage.insert(key, query.value(0));
    }
    // The page at each position, as the first page row there names it.
    QSqlQuery pages(m_issueDb);
    pages.setForwardOnly(true);
    m_pagePositionsRead = pages.exec(QStringLiteral("SELECT id, position FROM page"));
    while (m_pagePositionsRead && pages.next()) {
        int position = 0;
        if (positionKey(pages.value(1), &position) && !m_firstPageIdAtPosition.contains(position))
            m_firstPageIdAtPosition.insert(position, pages.value(0).toString());
    }
    m_extraFactsState = ExtraFactsRead;
    return true;
}

void IssueManager::clearExtraContentFacts()
{
    m_extraFactsByArea.clear();
    m_firstExtraAreaByPage.clear();
    m_firstPageIdAtPosition.clear();
    m_pagePositionsRead = false;
    m_extraFactsState = ExtraFactsUnread;
}

QString IssueManager::getAreaIdByPosition(int pagePosition)
{
    const bool ready = extraContentFactsReady();
    const QString pageId =
        ready && m_pagePositionsRead ? m_firstPageIdAtPosition.value(pagePosition) : getPageIdByPosition(pagePosition);
    if (pageId.isEmpty())
        return QString();
    if (ready && !mayEqualOtherwise(pageId))
        return m_firstExtraAreaByPage.value(pageId).toString();
    return issueString(QStringLiteral("SELECT area_id FROM extra_content WHERE page_id = ?"), pageId);
}

bool IssueManager::isAreaRestricted(const QString &areaId)
{
    if (areaId.isEmpty())
        return true;
    if (!issueDbReady())
        return false;
    if (extraContentFactsReady() && !mayEqualOtherwise(areaId))
        return m_extraFactsByArea.value(areaId).restricted;
    bool found = false;
    const QVariant value = SqlRows::firstValue(
        m_issueDb, QStringLiteral("SELECT restricted FROM extra_content WHERE area_id = ?"), {areaId}, &found);
    return found && readRestricted(value);
}

QString IssueManager::getAreaIcon(const QString &areaId)
{
    if (!issueDbReady())
        return QString();
    if (extraContentFactsReady() && !mayEqualOtherwise(areaId))
        return m_extraFactsByArea.value(areaId).icon;
    const QVariant value =
        SqlRows::firstValue(m_issueDb, QStringLiteral("SELECT icon FROM extra_content WHERE area_id = ?"), {areaId});
    return value.isNull() ? QString() : value.toString();
}
