#pragma once

// Texts of the sample textbook (Italian, the interface's language).

namespace SampleBook {
namespace Content {

struct Section {
    const char *title;
    const char *paragraphs[2];
    const char *caption;  // figure caption
    const char *boxTitle; // side box
    const char *boxText;
};

struct Chapter {
    const char *title;
    const char *intro;
    const char *goals[3];
    Section sections[3];
    const char *exercises[5];
    const char *glossary[2][2]; // term, definition
    const char *galleryCaptions[3];
    const char *indepth; // text of the in-depth popup
};

constexpr int kChapterCount = 6;
extern const Chapter kChapters[kChapterCount];

extern const char *const kBookTitle;
extern const char *const kBookSubtitle;
extern const char *const kBookAuthors;
extern const char *const kPublisher;
extern const char *const kColophon[5];
extern const char *const kPreface[3];

// Words for made-up titles and the syllables of synthetic search terms.
extern const char *const kTitleWords[12];
extern const char *const kSyllables[24];

} // namespace Content
} // namespace SampleBook
