#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

// The releases that the logged-in user owns, by magazine, built from the
// text of the login service's user-catalogue answer. While online that text
// is kept in the user's folder ("usercatalog.dat", mode 0600) so that an
// offline run rebuilds the same catalogue. A catalogue never changes once
// built; every build makes a new parentless object owned by the caller.
class UserCatalog : public QObject
{
    Q_OBJECT
public:
    explicit UserCatalog(QObject *parent = nullptr);
    ~UserCatalog() override;

    // Never null. Saves the text first when online.
    static UserCatalog *fromJson(const QString &json);
    // The same without saving anything.
    static UserCatalog *parse(const QString &json);
    // fromJson of the saved text (an empty text when there is none).
    static UserCatalog *loadFromFile();

    // Release codes of a magazine, in stored order; empty for an unknown id.
    QStringList getReleases(const QString &magazineId) const;
    // The (idrelease, purchase) entries of a magazine, in stored order.
    QList<QPair<QString, QString>> getEntries(const QString &magazineId) const;

    static void saveToFile(const QString &json);
    static QString readFromFile();

private:
    static QString filePath(bool createFolder);

    QMap<QString, QList<QPair<QString, QString>>> m_magazines;
};
