#pragma once

// The sample catalogue of the dashboard tests: the demo library's rows in
// the user's "catalog.sqlite" and each book's thumbnail in the catalogue's
// thumbnail folder, for the session user "dora".

#include "testsupport_user.h"

#include "foundation/configfilemanager.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "samplebook/samplebook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QStringList>
#include <QtTest>

namespace DashFixture {

// The edition of the dashboard tests: the built-in hosts, and a probe page
// on port 0, where nothing can listen. The probe fails at once whatever runs
// on the machine (a demo's publisher on the built-in port would answer it):
// the dashboard is offline, its books those of the kept user catalogue.
inline QJsonObject edition()
{
    return QJsonObject{{QStringLiteral("ONLINE_PROBE_URL"), QStringLiteral("http://127.0.0.1:0/online")}};
}

inline void setUpUser()
{
    static bool loaded = false;
    if (!loaded) {
        EditionConfig::loadForTests(edition());
        loaded = true;
    }
    UserTestAccess::setUsername(QStringLiteral("dora"));
    ConfigFileManager::getInstance()->setTestCatalogEnabled(false);
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The demo library's catalogue and thumbnails (missing thumbnails for the
// codes in withoutThumb). Thumbnails are made once per run.
inline bool writeCatalog(const QStringList &withoutThumb = {})
{
    static QMap<QString, QByteArray> thumbs;
    QList<SampleBook::CatalogEntry> entries;
    bool ok = true;
    for (const SampleBook::DemoBook &b : SampleBook::demoLibrary()) {
        entries << b.entry;
        const QString thumb = FileManager::getCatalogThumbPath(b.spec.code);
        QFile::remove(thumb);
        if (withoutThumb.contains(b.spec.code))
            continue;
        if (!thumbs.contains(b.spec.code))
            thumbs.insert(b.spec.code, SampleBook::coverJpeg(b.spec, 120));
        ok = ok && writeFile(thumb, thumbs.value(b.spec.code));
    }
    return ok && SampleBook::writeCatalog(entries, FileManager::getCatalogDbPath());
}

// The student's release codes: the first three bought books.
inline QStringList studentReleases()
{
    return {QStringLiteral("DUVE_2017_1"), QStringLiteral("DUVE_2017_2"), QStringLiteral("DUVE_2017_3")};
}

inline QString label(const QString &code)
{
    for (const SampleBook::DemoBook &b : SampleBook::demoLibrary()) {
        if (b.spec.code == code)
            return b.entry.label;
    }
    return QString();
}

// Marks an issue installed, its marker dated `modified` (an old date makes
// the catalogue's export newer: a new version is available).
inline bool install(const QString &code, const QDateTime &modified = QDateTime::currentDateTime())
{
    const QString marker = FileManager::getIssueInstalledMarkerPath(code);
    QDir().mkpath(QFileInfo(marker).absolutePath());
    QFile f(marker);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("1");
    f.flush();
    return f.setFileTime(modified, QFileDevice::FileModificationTime);
}

inline void uninstall(const QString &code) { QFile::remove(FileManager::getIssueInstalledMarkerPath(code)); }

} // namespace DashFixture
