/*
 * Builds a parentless blank widget whose equal width limits keep layouts from resizing it.
 */
#include "notebook/notebookbarparts.h"

#include <QWidget>

namespace NotebookBarParts {

QWidget *fixedBlank(int width)
{
    auto *w = new QWidget;
    w->setMinimumWidth(width);
    w->setMaximumWidth(width);
    return w;
}

} // namespace NotebookBarParts
