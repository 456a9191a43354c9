// Areas that lead out of the reader: links, attachments, forms and the
// personalised PDF files of the publisher's stamping service.
#include "readercontroller/readercontroller.h"

#include "accounts/sso.h"
#include "accounts/user.h"
#include "foundation/constants.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "foundation/pathguard.h"
#include "foundation/safewebview.h"
#include "reader/extracontentdefinition.h"
#include "readerscreen/readermainwidget.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

namespace {

// The folder the user picks for a copy of an attachment; empty when the
// user cancelled.
QString chooseDestinationFolder()
{
    return MessageBox::getExistingDirectory(nullptr, QStringLiteral("Scegli la destinazione"),
                                            QDir::home().absolutePath());
}

// A query value of the stamping address; names may hold "&", "=", "#",
// "+" or blanks.
QString queryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

struct StampFields {
    QString username;
    QString firstname;
    QString lastname;
    QString issueCode;
    bool complete(const QString &fileName) const
    {
        return !username.isEmpty() && !firstname.isEmpty() && !lastname.isEmpty() && !issueCode.isEmpty()
               && !fileName.isEmpty();
    }
    // The names of the empty fields, for the log: the user's names are not
    // written there.
    QString emptyFields(const QString &fileName) const
    {
        QStringList names;
        if (username.isEmpty())
            names << QStringLiteral("username");
        if (firstname.isEmpty())
            names << QStringLiteral("firstname");
        if (lastname.isEmpty())
            names << QStringLiteral("lastname");
        if (issueCode.isEmpty())
            names << QStringLiteral("issue code");
        if (fileName.isEmpty())
            names << QStringLiteral("file name");
        return names.join(QStringLiteral(", "));
    }
    QString address(const QString &fileName) const
    {
        return PDF_STAMPER_URL.arg(queryValue(username), queryValue(firstname), queryValue(lastname),
                                   queryValue(issueCode), queryValue(fileName));
    }
};

StampFields stampFields(const QVariantMap &area)
{
    const UserData data = SSO::getInstance()->getUserData();
    return StampFields{User::getInstance()->getUsername(), data.firstName, data.secondName,
                       area.value(QStringLiteral("issueCode")).toString()};
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

void showPdfFailure()
{
    showInformationBox(QStringLiteral("Impossibile scaricare il pdf"), QStringLiteral("Verificare la connettività"));
}

} // namespace

void ReaderController::openLink(const QVariantMap &area)
{
    const QJsonObject item = extraContentFirstItem(area);
    QString address;
    if (!item.value(QStringLiteral("serverContent")).toBool())
        address = item.value(QStringLiteral("baseUri")).toString();
    // Only a web address leaves for the desktop's handler.
    if (!address.isEmpty())
        LinkGuard::open(QUrl(address, QUrl::TolerantMode));
}

void ReaderController::openAttachment(const QVariantMap &area)
{
    const QJsonObject item = extraContentFirstItem(area);
    const QString fileName = item.value(QStringLiteral("fileName")).toString();
    if (!area.value(QStringLiteral("embedded")).toBool()) {
        LinkGuard::open(QUrl(item.value(QStringLiteral("baseUri")).toString() + fileName, QUrl::TolerantMode));
        return;
    }
    // The name comes from the issue data: the copy is made only of a file of
    // the issue's extras folder.
    const QString source = PathGuard::safeJoin(
        FileManager::getIssueExtrasFolder(area.value(QStringLiteral("issueCode")).toString()), fileName,
        "ReaderController::openAttachment()");
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        showInformationBox(tr("The attachment could not be copied"),
                           tr("The book holds no file for this attachment."));
        return;
    }
    const QString folder = chooseDestinationFolder();
    if (folder.isEmpty())
        return;
    const QString name = QFileInfo(source).fileName();
    const QString destination = QDir(folder).filePath(name);
    if (QFileInfo::exists(destination)) {
        if (!showQuestionBox(tr("A file with this name already exists"),
                             tr("Replace \"%1\" in the chosen folder?").arg(name), tr("Replace"), tr("Cancel")))
            return;
        if (!QFile::remove(destination)) {
            showInformationBox(tr("The attachment could not be copied"),
                               tr("The file \"%1\" of the chosen folder could not be replaced.").arg(name));
            return;
        }
    }
    if (!QFile::copy(source, destination))
        showInformationBox(tr("The attachment could not be copied"),
                           tr("\"%1\" could not be written in the chosen folder.").arg(name));
}

void ReaderController::openForm(const QVariantMap &area)
{
    const QString fileName = extraContentFirstItem(area).value(QStringLiteral("fileName")).toString();
    const StampFields fields = stampFields(area);
    if (!fields.complete(fileName)) {
        qWarning() << "ReaderController::areaClicked() could not open URL because one or more fields are empty!";
        qWarning().noquote() << "ReaderController::areaClicked() Empty fields:" << fields.emptyFields(fileName);
        return;
    }
    LinkGuard::open(QUrl(fields.address(fileName), QUrl::TolerantMode));
}

void ReaderController::downloadPdf(const QVariantMap &area)
{
    const QString fileName = QFileInfo(readExtraContentDefinition(area, QString())).fileName();
    m_pdf_filename = MessageBox::getSaveFileName(mainWidget, QStringLiteral("Scegli la destinazione"),
                                                 QDir::homePath() + QStringLiteral("/durona-17-questionario.pdf"),
                                                 QStringLiteral("*.pdf"));
    if (m_pdf_filename.isEmpty())
        return;
    if (!m_pdf_filename.endsWith(QLatin1String(".pdf")))
        m_pdf_filename += QLatin1String(".pdf");
    const StampFields fields = stampFields(area);
    if (!fields.complete(fileName)) {
        showPdfFailure();
        qWarning() << "ReaderController::areaClicked() could not open PDF URL because one or more fields are empty!";
        qWarning().noquote() << "ReaderController::areaClicked() Empty fields:" << fields.emptyFields(fileName);
        m_pdf_filename.clear();
        return;
    }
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
    connect(pdfReply, &QNetworkReply::finished, this, &ReaderController::savePdf);
}

void ReaderController::savePdf()
{
    if (pdfReply && pdfReply->isOpen()) {
        const int status = pdfReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool received = pdfReply->error() == QNetworkReply::NoError && status == 200;
        const QByteArray data = pdfReply->readAll();
        pdfDownloadBox->hide();
        if (!received) {
            // A failed download is reported as such; nothing is written.
            qWarning() << "ReaderController::savePdf() Download failed" << pdfReply->errorString() << status;
            stopPdfDownload();
            showPdfFailure();
        } else if (m_pdf_filename.isEmpty()) {
            qWarning() << "ReaderController::savePdf() Cannot write file to unexisting dir";
        } else {
            // Written beside the destination and put in its place when whole.
            QSaveFile file(m_pdf_filename);
            if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
                qWarning().noquote() << "ReaderController::savePdf() Cannot write file to " + quoted(m_pdf_filename);
                stopPdfDownload();
            } else {
                stopPdfDownload();
                showInformationBox(QStringLiteral("File scaricato correttamente"), QString());
            }
        }
    } else {
        qWarning() << "ReaderController::savePdf() NULL reply!";
    }
    m_pdf_filename.clear();
}

void ReaderController::stopPdfDownload()
{
    if (pdfReply) {
        QNetworkReply *reply = pdfReply;
        reply->abort();
        reply->close();
        reply->deleteLater();
        pdfReply = nullptr;
    }
    pdfDownloadBox->hide();
    m_pdf_filename.clear();
}
