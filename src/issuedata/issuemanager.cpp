#include "issuedata/issuemanager.h"

#include "foundation/filemanager.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

IssueManager::IssueManager() = default;

IssueManager::~IssueManager() = default;

QString IssueManager::getIssueCode() const
{
    return m_issueCode;
}

QString IssueManager::getIssueDbConnectionName() const
{
    return m_issueCode;
}

void IssueManager::addIssueDatabase()
{
    m_issueDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), getIssueDbConnectionName());
    m_issueDb.setDatabaseName(FileManager::getIssueDbPath(m_issueCode));
    // The publisher's file is never written.
    m_issueDb.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
}

bool IssueManager::openIssueDb()
{
    if (m_issueCode.isEmpty())
        return false;
    const QString name = getIssueDbConnectionName();
    if (QSqlDatabase::contains(name)) {
        if (m_issueDb.isOpen())
            return true;
        return m_issueDb.open();
    }
    const QString path = FileManager::getIssueDbPath(m_issueCode);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    addIssueDatabase();
    return m_issueDb.open();
}

void IssueManager::closeIssueDb()
{
    const QString name = getIssueDbConnectionName();
    m_issueDb.close();
    m_issueDb = QSqlDatabase();
    if (!name.isEmpty() && QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
}

bool IssueManager::isAreaRestricted(const QString &areaId)
{
    if (areaId.isEmpty())
        return true;
    if (!m_issueDb.isOpen())
        openIssueDb();
    if (!m_issueDb.isOpen())
        return false;
    QSqlQuery query(m_issueDb);
    query.prepare(QStringLiteral("SELECT restricted FROM extra_content WHERE area_id = ?"));
    query.addBindValue(areaId);
    if (!query.exec() || !query.next())
        return false;
    const QVariant value = query.value(0);
    if (value.isNull())
        return false;
    return value.toBool();
}

QString IssueManager::getAreaIcon(const QString &areaId)
{
    if (!m_issueDb.isOpen())
        openIssueDb();
    if (!m_issueDb.isOpen())
        return QString();
    QSqlQuery query(m_issueDb);
    query.prepare(QStringLiteral("SELECT icon FROM extra_content WHERE area_id = ?"));
    query.addBindValue(areaId);
    if (!query.exec() || !query.next())
        return QString();
    const QVariant value = query.value(0);
    if (value.isNull())
        return QString();
    return value.toString();
}
