#pragma once

#include "usercontents/usercontentwriter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QString>

#include <functional>

// What a screen does once a user content it made has gone through
// `UserContents`: the warning of the half that failed, what follows a kept
// content, the screen brought back in step (kept or not), and only then,
// when nothing was kept, the user told. The synchronisation and the archive
// screen learn of a kept content from `UserContents::contentChanged`.
class ContentSave
{
    Q_DECLARE_TR_FUNCTIONS(ContentSave)
public:
    // True when the content was kept.
    static bool settle(const UserContentWriter::Result &result, const QString &localFailure,
                       const QString &archiveFailure, const std::function<void()> &whenWritten = {},
                       const std::function<void()> &reload = {});
    // The same with the warning written under a logging category.
    static bool settle(const QLoggingCategory &category, const UserContentWriter::Result &result,
                       const QString &localFailure, const QString &archiveFailure,
                       const std::function<void()> &whenWritten = {}, const std::function<void()> &reload = {});
    // Tells the user that what was made could not be saved (nothing of it
    // was kept).
    static void showFailure();

private:
    static bool finish(bool written, const std::function<void()> &whenWritten, const std::function<void()> &reload);
};
