#pragma once

#include "foundation/annotationtypes.h"

#include <QObject>
#include <QString>

class ReaderContext;
class ScreenCapturePopup;

// The screen captures of the reader's pages: the popup that names a
// capture, made on first use over the main window, and the storing of the
// named capture as a note of its page; a capture that is not kept is
// discarded with its image.
//
// The reader controller owns it; the screen's capture signal reaches it
// directly. What it stores, `UserContents` announces.
class ReaderCaptures : public QObject
{
    Q_OBJECT
public:
    ReaderCaptures(ReaderContext &reader, QObject *parent);

public slots:
    void showScreenCapturePopupSlot(PagePosition p_pagepos, QString p_filename);
    void saveScreenCaptureNote(QString p_title, QString p_filename);
    void closeScreenCapturePopup();

private:
    ReaderContext &m_reader;
    ScreenCapturePopup *m_popup = nullptr;
};
