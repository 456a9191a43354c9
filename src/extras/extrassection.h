#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One section or sub-section of an issue's per-page extras: a page range,
// the pages with extras inside it and their download state (0 nothing,
// 1 partly, 2 everything on disk). A section owns its children.
struct ExtrasSection {
    ExtrasSection(const QString &issueCode, const QString &title, int startPage, int endPage, const QStringList &pages,
                  int downloadState, bool isChild);
    ~ExtrasSection();
    ExtrasSection(const ExtrasSection &) = delete;
    ExtrasSection &operator=(const ExtrasSection &) = delete;

    int menuIndex = -1;
    QString issueCode;
    QString title;
    int startPage = 0;
    int endPage = 0;
    QString startLabel;
    QString endLabel;
    bool isChild = false;
    QStringList pages;
    int downloadState = 0;
    QList<ExtrasSection *> children;
};

Q_DECLARE_METATYPE(ExtrasSection *)
