// The personalised PDF files of the publisher's stamping service: the
// download behind a wait box and the copy written where the user chose.
#include "readercontroller/pdfdownload.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "reader/extracontentdefinition.h"
#include "readercontroller/readercontrollerlog.h"
#include "readercontroller/stampfields.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSaveFile>
#include <QSpacerItem>

namespace {

// Runs a download in two steps joined by the event loop. downloadPdf() asks for a destination,
// checks the stamp fields, shows the wait box and sends the request; the reply's finished() signal
// later brings control to savePdf(), which checks the answer and writes the file. The chosen path
// and the reply wait in members between the two steps, so one download is tracked at a time. A
// cancel, a failed download and an attempted write all pass through stopPdfDownload(), which lets
// the reply go and empties the path.
QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

void showPdfFailure()
{
    showInformationBox(QStringLiteral("Impossibile scaricare il pdf"), QStringLiteral("Verificare la connettività"));
}

} // namespace

PdfDownload::PdfDownload(QWidget *mainWidget, QObject *parent)
    : QObject(parent)
    , mainWidget(mainWidget)
{}

// Builds the box and the network manager once. They are made together, so the test on the box
// covers both and a repeated call does nothing.
void PdfDownload::prepare()
{
    if (pdfDownloadBox)
        return;
    // The box shown while a personalised PDF file downloads.
    pdfDownloadBox = new QMessageBox(mainWidget);
    pdfDownloadBox->setText(QStringLiteral("Attendere"));
    pdfDownloadBox->setInformativeText(QStringLiteral("Scaricamento del file in corso..."));
    pdfDownloadBox->setIcon(QMessageBox::Information);
    // The standard Ok button is relabelled to serve as the cancel button.
    pdfDownloadBox->setStandardButtons(QMessageBox::Ok);
    pdfDownloadBox->button(QMessageBox::Ok)->setText(QObject::tr("Annulla"));
    if (auto *grid = qobject_cast<QGridLayout *>(pdfDownloadBox->layout())) {
        // An extra row spanning all the columns, 400 pixels wide at least, keeps the box from
        // shrinking to its short texts.
        grid->addItem(new QSpacerItem(400, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }

    pdfNetworkManager = new QNetworkAccessManager(this);
    // finished() comes whichever way the user closes the box, so Escape cancels the download just
    // as the button does. Hiding the box from code does not emit it.
    connect(pdfDownloadBox, &QMessageBox::finished, this, &PdfDownload::stopPdfDownload);
}

void PdfDownload::downloadPdf(const QVariantMap &area)
{
    // Only the last part of the path goes into the request: "a/b/scheda.pdf" gives "scheda.pdf".
    const QString fileName = QFileInfo(readExtraContentDefinition(area, QString())).fileName();
    // Kept in a member because the file is written only when savePdf() runs, long after this
    // method has returned.
    m_pdf_filename = MessageBox::getSaveFileName(mainWidget, QStringLiteral("Scegli la destinazione"),
                                                 QDir::homePath() + QStringLiteral("/durona-17-questionario.pdf"),
                                                 QStringLiteral("*.pdf"));
    if (m_pdf_filename.isEmpty())
        return;
    // A name typed without the ending gets it: "scheda" becomes "scheda.pdf".
    if (!m_pdf_filename.endsWith(QLatin1String(".pdf")))
        m_pdf_filename += QLatin1String(".pdf");
    const StampFields fields = stampFields(area);
    if (!fields.complete(fileName)) {
        showPdfFailure();
        qWarning() << "ReaderController::areaClicked() could not open PDF URL because one or more fields are empty!";
        qCWarning(lcReaderController).noquote() << "Empty fields:" << fields.emptyFields(fileName);
        // The path is emptied when no request follows, so that it does not outlive this attempt.
        m_pdf_filename.clear();
        return;
    }
    prepare();
    QNetworkRequest request{QUrl(fields.address(fileName), QUrl::TolerantMode)};
    // A stalled download ends as a failure instead of waiting for ever.
    request.setTransferTimeout(EditionConfig::requestTimeoutMs());
    pdfReply = pdfNetworkManager->get(request);
    pdfDownloadBox->show();
    if (!pdfReply) {
        pdfDownloadBox->hide();
        showPdfFailure();
        return;
    }
    connect(pdfReply, &QNetworkReply::finished, this, &PdfDownload::savePdf);
}

// Runs when the reply finishes, also when it finishes because stopPdfDownload() aborted it. An
// aborted reply is already closed by then, so the isOpen() test sends a cancel to the last branch:
// no file is written and no failure message appears.
void PdfDownload::savePdf()
{
    if (pdfReply && pdfReply->isOpen()) {
        const int status = pdfReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // NoError alone is not enough: a 204, or a redirect that was not followed, comes without
        // an error but carries no PDF file. A reply without an HTTP status gives 0 and is refused
        // too.
        const bool received = pdfReply->error() == QNetworkReply::NoError && status == 200;
        const QByteArray data = pdfReply->readAll();
        // hide() does not emit the box's finished(), so stopPdfDownload() does not run here and
        // the reply and the path stay usable below.
        if (pdfDownloadBox)
            pdfDownloadBox->hide();
        if (!received) {
            // A failed download is reported as such; nothing is written.
            qCWarning(lcReaderController) << "Download failed" << pdfReply->errorString() << status;
            stopPdfDownload();
            showPdfFailure();
        } else if (m_pdf_filename.isEmpty()) {
            qWarning() << "ReaderController::savePdf() Cannot write file to unexisting dir";
        } else {
            // Written beside the destination and put in its place when whole.
            const bool replaces = QFileInfo::exists(m_pdf_filename);
            // Unbuffered: a disk without room refuses the write itself, which
            // a buffered file would report only when it is closed.
            QSaveFile file(m_pdf_filename);
            // The order matters: commit(), which puts the file in its place, is reached only after
            // the open succeeded and the write took every byte. A short write therefore leaves an
            // existing file at the destination as it was.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(data) != data.size()
                || !file.commit()) {
                qWarning().noquote() << "ReaderController::savePdf() Cannot write file to " + quoted(m_pdf_filename);
                file.cancelWriting();
                stopPdfDownload();
                showInformationBox(QStringLiteral("Impossibile salvare il pdf"),
                                   QStringLiteral("Il file non è stato scritto: controllare lo spazio libero sul "
                                                  "disco e la cartella scelta."));
            } else {
                // Outside the data folder: a new file gets the mode the
                // user's other files get (a replaced one keeps its own).
                if (!replaces)
                    QFile::setPermissions(m_pdf_filename, FileManager::userFilePermissions());
                // Comes after the last use of m_pdf_filename, which this call empties.
                stopPdfDownload();
                showInformationBox(QStringLiteral("File scaricato correttamente"), QString());
            }
        }
    } else {
        qWarning() << "ReaderController::savePdf() NULL reply!";
    }
    m_pdf_filename.clear();
}

// May be called with nothing running: each part checks its pointer first. For a reply still under
// way, abort() emits finished() and so enters savePdf() from inside this method, before pdfReply
// is cleared.
void PdfDownload::stopPdfDownload()
{
    if (pdfReply) {
        QNetworkReply *reply = pdfReply;
        reply->abort();
        reply->close();
        // Deleted later, not at once, because savePdf() calls this while the reply is still
        // emitting its finished() signal.
        reply->deleteLater();
        pdfReply = nullptr;
    }
    if (pdfDownloadBox)
        pdfDownloadBox->hide();
    m_pdf_filename.clear();
}
