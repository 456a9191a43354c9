#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class QMessageBox;
class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

// The download of a personalised PDF file from the publisher's stamping
// service: the destination the user chooses, the request, the wait box with
// its cancel button and the file written whole where the user chose, or
// nothing.
//
// The reader controller owns it and hands its two download slots on to it.
class PdfDownload : public QObject
{
    Q_OBJECT
public:
    // The wait box is a child of the main widget, which is also the parent
    // of the file chooser. The box and the network access are made by
    // prepare or the first download, whichever comes first.
    explicit PdfDownload(QWidget *mainWidget, QObject *parent = nullptr);

    void downloadPdf(const QVariantMap &area);
    void prepare();

public slots:
    void stopPdfDownload();
    void savePdf();

private:
    QWidget *const mainWidget;
    QMessageBox *pdfDownloadBox = nullptr;
    QNetworkAccessManager *pdfNetworkManager = nullptr;
    QNetworkReply *pdfReply = nullptr;
    QString m_pdf_filename;
};
