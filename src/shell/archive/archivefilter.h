#pragma once

// Which kinds of item the archive screen lists.
using ArchiveFilter = int;

namespace ArchiveFilters {
constexpr ArchiveFilter All = 0;
constexpr ArchiveFilter Notebooks = 1;
constexpr ArchiveFilter TextNotes = 2;
constexpr ArchiveFilter VocalNotes = 3;
constexpr ArchiveFilter HyperlinkNotes = 4;
constexpr ArchiveFilter ScreenCaptures = 5;
} // namespace ArchiveFilters
