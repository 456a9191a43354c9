// Areas that lead out of the reader: links, attachments and the forms of the
// publisher's stamping service.
#include "readercontroller/readercontroller.h"

#include "foundation/filemanager.h"
#include "foundation/messagebox.h"
#include "foundation/pathguard.h"
#include "foundation/safewebview.h"
#include "reader/extracontentdefinition.h"
#include "readercontroller/stampfields.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QUrl>

namespace {

// The folder the user picks for a copy of an attachment; empty when the
// user cancelled.
QString chooseDestinationFolder()
{
    return MessageBox::getExistingDirectory(nullptr, QStringLiteral("Scegli la destinazione"),
                                            QDir::home().absolutePath());
}

} // namespace

// Looks at the area's first item only. An item marked as server content leaves the address empty,
// and the method then ends without opening anything or telling the user.
void ReaderController::openLink(const QVariantMap &area)
{
    const QJsonObject item = extraContentFirstItem(area);
    QString address;
    // A missing "serverContent" entry reads as false, so such an item is treated as an ordinary
    // link.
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
    // A missing "embedded" entry also reads as false. The address is then plain joined text: a
    // base ending in "files/" and the name "a.pdf" give "files/a.pdf", but without the slash they
    // give "filesa.pdf".
    if (!area.value(QStringLiteral("embedded")).toBool()) {
        LinkGuard::open(QUrl(item.value(QStringLiteral("baseUri")).toString() + fileName, QUrl::TolerantMode));
        return;
    }
    // The name comes from the issue data: the copy is made only of a file of
    // the issue's extras folder.
    const QString source =
        PathGuard::safeJoin(FileManager::getIssueExtrasFolder(area.value(QStringLiteral("issueCode")).toString()),
                            fileName, "ReaderController::openAttachment()");
    // Checked before the folder is asked for, so the user does not choose a destination for
    // nothing. isFile() also turns down a folder, as when the file name is empty.
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        showInformationBox(tr("The attachment could not be copied"), tr("The book holds no file for this attachment."));
        return;
    }
    const QString folder = chooseDestinationFolder();
    if (folder.isEmpty())
        return;
    // Only the last part of the path is kept: "docs/a.pdf" is copied as "a.pdf", with no subfolder
    // made.
    const QString name = QFileInfo(source).fileName();
    const QString destination = QDir(folder).filePath(name);
    // QFile::copy() does not overwrite, so an existing file has to be removed first, and only
    // after the user agrees.
    if (QFileInfo::exists(destination)) {
        if (!showQuestionBox(tr("A file with this name already exists"),
                             tr("Replace \"%1\" in the chosen folder?").arg(name), tr("Replace"), tr("Cancel")))
            return;
        // Removal also fails when the name belongs to a folder; the copy is then not tried.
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
    // The completeness check comes before the address is built. If one field is empty, nothing is
    // opened and the names of the empty fields go to the log.
    if (!fields.complete(fileName)) {
        qWarning() << "ReaderController::areaClicked() could not open URL because one or more fields are empty!";
        qWarning().noquote() << "ReaderController::areaClicked() Empty fields:" << fields.emptyFields(fileName);
        return;
    }
    LinkGuard::open(QUrl(fields.address(fileName), QUrl::TolerantMode));
}
