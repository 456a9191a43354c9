#pragma once

#include "testsupport_user.h"

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "issuedata/issuemanager.h"
#include "samplebook/samplebook.h"

#include <QJsonObject>

// One sample textbook, written once per test program into the data folder
// of a test user and opened as the current issue.
namespace SampleFixture {

inline const QString &issueCode()
{
    static const QString code = QStringLiteral("LOGICBOOK");
    return code;
}

// Writes the book (the first time) and makes it the open issue; false when
// the book cannot be written.
inline bool openTextbook()
{
    static bool written = false;
    static bool ok = false;
    if (!written) {
        written = true;
        EditionConfig::loadForTests(QJsonObject{{"ONLINE_PROBE_URL", "http://127.0.0.1:9/online"}});
        UserTestAccess::setUsername(QStringLiteral("reader"));
        SampleBook::IssueSpec spec;
        spec.code = issueCode();
        spec.seed = 11;
        spec.textbook = true;
        ok = SampleBook::writeIssueFolder(spec, FileManager::getIssueFolder(spec.code));
    }
    if (ok)
        IssueManager::getInstance()->setIssue(issueCode());
    return ok;
}

} // namespace SampleFixture
