#pragma once

// Fonts of the sample pages. Sizes are in pixels of the page's point grid
// (the PDF writer works at 72 dpi), so layout and drawing agree on every device.

#include "book.h"

#include <QFont>

namespace SampleBook {
namespace Detail {
namespace fonts {

inline QFont make(const char *family, int px, bool bold = false, bool italic = false)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(px);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

inline QFont serif(int px, bool bold = false, bool italic = false) { return make("DejaVu Serif", px, bold, italic); }
inline QFont sans(int px, bool bold = false, bool italic = false) { return make("DejaVu Sans", px, bold, italic); }
inline QFont boxTitle() { return sans(10, true); }

} // namespace fonts

inline QFont blockFont(BlockKind kind, int level)
{
    switch (kind) {
    case BlockKind::Title:
        return fonts::sans(30, true);
    case BlockKind::Subtitle:
        return fonts::sans(13);
    case BlockKind::Authors:
        return fonts::serif(13, false, true);
    case BlockKind::Publisher:
        return fonts::sans(12, true);
    case BlockKind::ChapterNumber:
        return fonts::sans(14, true);
    case BlockKind::ChapterTitle:
        return fonts::sans(25, true);
    case BlockKind::Heading:
        return fonts::sans(16, true);
    case BlockKind::Caption:
        return fonts::serif(9, false, true);
    case BlockKind::Box:
        return fonts::serif(10);
    case BlockKind::TocLine:
        return fonts::sans(11, level == 0);
    case BlockKind::Glossary:
        return fonts::sans(11, true);
    default:
        return fonts::serif(11);
    }
}

} // namespace Detail
} // namespace SampleBook
