#pragma once

#include "usercontents/synchronizable.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <memory>

class IssueContentsFile;

// One kind of user content, described once: where its local half lies, how
// its typed item is read and its local half removed by sync id, how it
// travels to the class-management server and how a received one is stored.
// The archive, the repair of interrupted saves and the synchronisation loop
// over `ContentKinds::all()`; a new kind is one more entry there
// (usercontents/contentkinds.cpp).
struct ContentKind {
    // Where the local half of a content of this kind lies.
    enum Home {
        IssueFile,      // rows of `tables` in the issue's user-contents file, keyed by "sync_id"
        NotebookFolder, // a folder under the notebooks folder named by the sync id
        TestStore,      // the digital tests' own store (reached through a seam)
        Nowhere,        // nothing is kept here: a received one is dropped
    };
    // How a content of this kind goes to the server.
    enum Travel {
        Descriptor,      // a JSON descriptor
        Package,         // a zip package of its files and a descriptor
        PackageWithFile, // a package when it has a file (a vocal note), else a JSON descriptor
    };

    // What the synchronisation sends of a local content: its typed item
    // (null when the content is not here) and the local time that goes with
    // it (invalid or empty: none).
    struct Local {
        std::unique_ptr<Synchronizable> item;
        QVariant updated;
    };

    // A content received from the server, to be stored under the server's
    // sync id, time, address, owner and id.
    struct Received {
        QString syncId;
        QString issueCode;
        QVariantMap descriptor;
        uint timestamp = 0;
        QString url;
        QString ownerId;
        int kelId = 0;
        // Where its package was extracted; empty for a JSON descriptor.
        QString folder;
        // The package's files named by the descriptor ("files").
        QStringList files;
        // Copies the named files of a folder into another, a complete copy
        // replacing a file already there; gives the last destination and
        // whether every file was copied.
        std::function<QString(const QStringList &files, const QString &from, const QString &to, bool *allCopied)>
            copyFiles;
        // Copies the files of a folder into another; false (and the
        // destination removed) when one could not be copied.
        std::function<bool(const QString &from, const QString &to)> copyFolder;
    };

    int resType = 0;
    const char *name = "";
    Home home = Nowhere;
    // The tables of the issue's user-contents file that hold its rows.
    QStringList tables;
    Travel travel = Descriptor;

    // The typed item of the content of this sync id, read in one query of
    // the issue's user-contents file (issueFile, open; null for a kind kept
    // elsewhere). Null for a kind the synchronisation never sends.
    Local (*read)(IssueContentsFile *issueFile, const QString &issueCode, const QString &syncId) = nullptr;
    // Removes the local half of the content of this sync id (issueFile as
    // for read); false when it could not be removed.
    bool (*remove)(IssueContentsFile *issueFile, const QString &issueCode, const QString &syncId) = nullptr;
    // The folder where the files of a received one go (key: the issue code,
    // or the sync id of a notebook); empty for a kind without files.
    QString (*attachmentFolder)(const QString &key) = nullptr;
    // The JSON descriptor of a content that travels without files.
    QVariantMap (*descriptor)(const Synchronizable &item) = nullptr;
    // Puts the files of a content's package in folder and gives the
    // package's descriptor; false when a file could not be put there.
    bool (*pack)(const Synchronizable &item, const QString &folder, QVariantMap *descriptor) = nullptr;
    // Stores a received content (a JSON descriptor, or an extracted
    // package); true once both its local half and its record are written.
    bool (*store)(const Received &received) = nullptr;

    // Whether this content goes as a package (else as a JSON descriptor).
    bool travelsAsPackage(const Synchronizable &item) const;
};

namespace ContentKinds {

// Every kind, in the order the repair adopts unrecorded rows.
const QVector<ContentKind> &all();
// The kind of this resource type; null for a type that is no kind.
const ContentKind *find(int resType);
// The kind's folder for the files of a received content (see
// `ContentKind::attachmentFolder`), made when missing.
QString attachmentFolder(const ContentKind &kind, const QString &key);

// The colours and points of a drawing path as its descriptor has them:
// "alpha,red,green,blue" to "#aarrggbb" ("#000000" unless four parts), a
// "#aarrggbb" to "red,green,blue", and [[x, y], ...] to "x,y,x,y...".
QString argbToHexColor(const QString &color);
QString hexColorToRgb(const QString &color);
QString pointsToString(const QVariantList &points);

} // namespace ContentKinds
