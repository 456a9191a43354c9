/*
 * Builds a bare widget that just passes its parent on.
 */
#include "shell/dashboard/archivenote.h"

ArchiveNote::ArchiveNote(QWidget *parent)
    : QWidget(parent)
{}
