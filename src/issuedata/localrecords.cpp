/*
 * Pairs the overlay-text query with tables that name its columns: the number in each entry is a
 * position in the SELECT list, so the two must change together.
 */
#include "issuedata/localrecords.h"

namespace LocalRecords {

using SqlRows::As;

QString overlayTextSelect(const QString &tail)
{
    // tail is joined on without a space, so a WHERE or ORDER BY has to bring its own leading one.
    return QStringLiteral("SELECT sync_id, timestamp, page_id, font_size, font_color, bg_color, body, rect "
                          "FROM overlaytext")
        + tail;
}

const SqlRows::Columns &overlayTextColumns()
{
    static const SqlRows::Columns columns = {
        {QStringLiteral("sync_id"), 0, As::String},
        {QStringLiteral("id"), 0, As::String},
        {QStringLiteral("timestamp"), 1, As::UInt},
        {QStringLiteral("page_id"), 2, As::Int},
        {QStringLiteral("font_size"), 3, As::Double},
        {QStringLiteral("font_color"), 4, As::String},
        {QStringLiteral("bg_color"), 5, As::String},
        {QStringLiteral("body"), 6, As::String},
        {QStringLiteral("text"), 6, As::String},
        {QStringLiteral("rect"), 7, As::String},
    };
    return columns;
}

const SqlRows::Columns &overlayTextColumnsWithBounds()
{
    // Position 7 is read a second time here, under another name.
    static const SqlRows::Columns columns =
        overlayTextColumns() + SqlRows::Columns{{QStringLiteral("boundsRect"), 7, As::String}};
    return columns;
}

} // namespace LocalRecords
