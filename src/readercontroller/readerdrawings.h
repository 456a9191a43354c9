#pragma once

#include "foundation/annotationtypes.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

class ReaderContext;

// The drawings on the reader's pages: the drawing layer of a page opened
// for the pen or the marker, and the storing and erasing of its paths.
//
// The reader controller owns it; the screen's drawing signals reach it
// directly. What it stores or erases, `UserContents` announces.
class ReaderDrawings : public QObject
{
    Q_OBJECT
public:
    ReaderDrawings(ReaderContext &reader, QObject *parent);

public slots:
    void openDrawArea(PagePosition pagePosition, QVariantMap currentDrawState, DrawToolPopupBarStatus drawToolStatus);
    void saveNewDrawPath(QVariantMap pathInfo, PagePosition pagePosition);
    void deleteAllDrawPaths(PagePosition pagePosition);
    void deleteSingleDrawPath(int pos, PagePosition pagePosition);

private:
    ReaderContext &m_reader;
};
