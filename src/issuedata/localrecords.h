#pragma once

#include "foundation/sqlrows.h"

#include <QString>

// Records of the user-contents file of an issue that the reader and the
// archive both read.
namespace LocalRecords {

// The overlay-text columns: "SELECT sync_id, timestamp, page_id, font_size,
// font_color, bg_color, body, rect FROM overlaytext" and then tail.
QString overlayTextSelect(const QString &tail);

// An overlay text read from a row of overlayTextSelect(), its sync id also
// under "id" and its body also under "text".
const SqlRows::Columns &overlayTextColumns();

// The same, with its rectangle also under "boundsRect".
const SqlRows::Columns &overlayTextColumnsWithBounds();

} // namespace LocalRecords
