#include "annotations/contentsave.h"

#include "foundation/messagebox.h"

bool ContentSave::settle(const UserContentWriter::Result &result, const QString &localFailure,
                         const QString &archiveFailure, const std::function<void()> &whenWritten,
                         const std::function<void()> &reload)
{
    return finish(result.writtenOrWarn(localFailure, archiveFailure), whenWritten, reload);
}

bool ContentSave::settle(const QLoggingCategory &category, const UserContentWriter::Result &result,
                         const QString &localFailure, const QString &archiveFailure,
                         const std::function<void()> &whenWritten, const std::function<void()> &reload)
{
    if (result.outcome == UserContentWriter::LocalFailed)
        qCWarning(category).noquote() << localFailure;
    else if (result.outcome == UserContentWriter::ArchiveFailed)
        qCWarning(category).noquote() << archiveFailure;
    return finish(result.written(), whenWritten, reload);
}

bool ContentSave::finish(bool written, const std::function<void()> &whenWritten, const std::function<void()> &reload)
{
    if (written && whenWritten)
        whenWritten();
    if (reload)
        reload();
    if (!written)
        showFailure();
    return written;
}

void ContentSave::showFailure()
{
    showInformationBox(tr("Save failed"), tr("What you made could not be saved. Please try again."));
}
