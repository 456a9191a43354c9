#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// A user content as the archive and the synchronisation see it: built once
// from a record map and the item's archive row (its sync data), never
// written back.
class Synchronizable
{
public:
    Synchronizable(QString syncId, int recordFlag, QVariantMap syncData);
    Synchronizable(const Synchronizable &) = default;
    Synchronizable &operator=(const Synchronizable &) = default;
    // Records travel as Synchronizable*, so they are deleted through it too.
    virtual ~Synchronizable();

    virtual QString reservedText() = 0;
    virtual void reservedHookA() = 0;
    virtual void reservedHookB() = 0;

    QString getSyncId() const { return syncId; }
    void setSyncId(const QString &value) { syncId = value; }
    int getRecordFlag() const { return recordFlag; }
    void setRecordFlag(int value) { recordFlag = value; }
    qint64 getTimestamp() const { return timestamp; }
    void setTimestamp(qint64 value) { timestamp = value; }
    qint64 getReservedValue() const { return reservedValue; }
    void setReservedValue(qint64 value) { reservedValue = value; }
    QString getLabel() const { return label; }
    void setLabel(const QString &value) { label = value; }
    QString getType() const { return type; }
    void setType(const QString &value) { type = value; }
    QString getKelId() const { return kelId; }
    void setKelId(const QString &value) { kelId = value; }
    QString getAssociatedFile() const { return associatedFile; }
    void setAssociatedFile(const QString &value) { associatedFile = value; }
    int getKelType() const { return kelType; }
    void setKelType(int value) { kelType = value; }
    QString getUrl() const { return url; }
    void setUrl(const QString &value) { url = value; }

    // Whether the item is on the class-management server now (asked of the
    // archive at the time of the call).
    bool isSynchronized() const;
    // Whether the archive holds a server id for syncId.
    static bool isItemOnServer(const QString &syncId);

    static QJsonObject parseJsonObject(const QString &json);

    // The source tag the synchronisation sends as "magazineCode".
    static const QString MAGAZINE_CODE;

private:
    QString syncId;
    int recordFlag = 0;
    qint64 timestamp = 0;
    qint64 reservedValue = 0;
    QString label;
    QString type;
    QString kelId;
    QString associatedFile;
    int kelType = 0;
    QString url;
};
