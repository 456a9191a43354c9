#pragma once

#include "usercontents/synchronizable.h"

#include <QJsonDocument>
#include <QStringList>

// A notebook document: a folder under the notebooks folder named by its
// sync id, with "index.html" and "descriptor.json".
class Notebook : public Synchronizable
{
public:
    Notebook(QVariantMap item, QString syncId, QVariantMap syncData);

    QString reservedText() override { return QString(); }
    void reservedHookA() override {}
    void reservedHookB() override {}

    QString getFolder() const { return folder; }
    QJsonDocument getDocument() const { return document; }
    QString getSpareText() const { return spareText; }

    void readTitle(const QString &descriptorPath);

    static QStringList getFolderNames();
    static QString getFolderName();
    static Notebook fromSyncId(const QString &syncId);

private:
    QString folder;
    QJsonDocument document;
    QString spareText;
};
