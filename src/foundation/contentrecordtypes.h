#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

// The rows of a book's user-contents file that the page's items show,
// plain values for every layer; issuedata reads them
// (issuedata/contentrecords.h), the reader screen and the annotations
// build their items from them.

// A note of a page or of an article.
struct NoteRecord {
    int id = 0;
    QString type;
    QString location;       // "page" or "article"
    QString associatedFile; // the recording of a vocal note
    int pageId = 0;
    int articleId = 0;
    QString text;
    bool inPlace = false;
    double x = 0;
    double y = 0;
    int recordingDuration = 0;
    qint64 timestamp = 0;
    QString syncId;

    bool isValid() const { return id != 0 || !syncId.isEmpty(); }
};
using NoteRecords = QVector<NoteRecord>;

// A stroke drawn on a page.
struct PathRecord {
    QString id;
    QString pageId;
    QString type; // "pen" or "marker"
    QString color;
    QString alphaChannel;
    int weight = 0;
    QString points;
    uint timestamp = 0;
    QString syncId;

    bool isValid() const { return !id.isEmpty(); }
};
using PathRecords = QVector<PathRecord>;

// A text laid over a page.
struct OverlayTextRecord {
    QString syncId;
    uint timestamp = 0;
    int pageId = 0;
    double fontSize = 0;
    QString fontColor;
    QString bgColor;
    QString body;
    QString rect;

    bool isValid() const { return !syncId.isEmpty(); }
};
using OverlayTextRecords = QVector<OverlayTextRecord>;

Q_DECLARE_METATYPE(PathRecords)
