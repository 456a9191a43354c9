#pragma once

class QWidget;

namespace NotebookBarParts {

// A blank of fixed width between the widgets of a notebook bar.
QWidget *fixedBlank(int width);

} // namespace NotebookBarParts
