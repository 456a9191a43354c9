#pragma once

#include "usercontents/notebook.h"

#include <QList>
#include <QString>

// The entry point of the class-management features: the folder of the
// user's class-management data ("cm" in the user's folder) and its tree.
class ClassManager
{
public:
    static ClassManager *getInstance();

    void start();
    QString getFolder() const;
    bool createFolders();
    QList<Notebook> getNotebooks() const;

    QString getNewActivityPath() const { return newActivityPath; }
    QString getFolderName() const { return folderName; }

private:
    ClassManager();
    ClassManager(const ClassManager &) = delete;
    ClassManager &operator=(const ClassManager &) = delete;

    QString newActivityPath;
    QString folderName;
    QList<Notebook> notebooks;
};
