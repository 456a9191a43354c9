#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The open issue: its code and language, its three SQLite connections
// (issue data, user contents, search terms) and the read caches of the
// page reader and the article view. Used from the GUI thread only.
class IssueManager : public QObject
{
    Q_OBJECT
public:
    static IssueManager *getInstance()
    {
        static IssueManager instance;
        return &instance;
    }

    QString getIssueCode() const;

    // Extra contents of an area.
    bool isAreaRestricted(const QString &areaId);
    QString getAreaIcon(const QString &areaId);

    // Connections.
    bool openIssueDb();
    void closeIssueDb();
    QString getIssueDbConnectionName() const;

private:
    IssueManager();
    ~IssueManager() override;
    IssueManager(const IssueManager &) = delete;
    IssueManager &operator=(const IssueManager &) = delete;

    void addIssueDatabase();

    QString m_issueCode;
    QString m_issueLanguage;
    QSqlDatabase m_issueDb;
};
