#pragma once

#include <QString>

#include <memory>

class Synchronizable;

// Helpers shared by the archive widgets.
namespace ArchiveItems {

// The kind of an item as the archive colours it: its resource type, or,
// when it carries none, the kind its type string names ("screencapture"
// 100805; "text", "vocal", "hyperlink" 100804; anything else 0).
int kindOf(const Synchronizable *item);

// A copy of a note, screen capture or notebook record, owned by the caller;
// null for any other record. Lets a panel outlive the load that built the
// item it shows.
std::unique_ptr<Synchronizable> clone(const Synchronizable *item);

// The time (seconds since the epoch) as the system locale's short date.
QString shortDate(qint64 seconds);

} // namespace ArchiveItems
