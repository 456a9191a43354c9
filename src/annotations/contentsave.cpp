#include "annotations/contentsave.h"

#include "foundation/messagebox.h"

bool ContentSave::settle(const UserContentWriter::Result &result, const QString &localFailure,
                         const QString &archiveFailure, const std::function<void()> &whenWritten,
                         const std::function<void()> &reload)
{
    const bool written = result.writtenOrWarn(localFailure, archiveFailure);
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
