#pragma once

// The in-memory model of a sample book: pages with laid-out blocks, areas,
// articles, terms, the table of contents and the recipes of the extra files.

#include "samplebook/samplebook.h"

#include <QColor>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>

class QPainter;
class QImage;

namespace SampleBook {
namespace Detail {

// splitmix64: small, fast and the same everywhere.
class Rng
{
public:
    explicit Rng(quint64 seed)
        : m_state(seed * 0x9E3779B97F4A7C15ULL + 0x1234567ULL)
    {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int range(int lo, int hi) // lo..hi inclusive
    {
        if (hi <= lo)
            return lo;
        return lo + int(next() % quint64(hi - lo + 1));
    }
    double unit() { return double(next() >> 11) / double(1ULL << 53); }

private:
    quint64 m_state;
};

enum class BlockKind {
    Title,
    Subtitle,
    Authors,
    Publisher,
    ChapterNumber,
    ChapterTitle,
    Heading,
    Paragraph,
    Figure,
    Caption,
    Box,
    Bullet,
    Exercise,
    TocLine,
    Glossary,
    Spacer,
};

struct Line {
    QPointF baseline;
    QString text;
};

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    QString text;
    QString text2;     // box title, toc label, glossary definition
    int level = 0;     // toc indent
    double height = 0; // figure / spacer height
    int figureStyle = 0;
    quint32 figureSeed = 0;
    int linkPage = 0; // toc line target position
    // Set by the layout:
    QRectF rect;
    QList<Line> lines;
    QList<Line> lines2;
};

struct PageModel {
    int id = 0;
    int position = 0;
    QString label;
    QSizeF size;
    QString header; // running header (empty on the title page)
    QColor accent;
    bool lined = false; // note page with ruled lines
    QList<Block> blocks;

    QString plainText() const;
    const Block *firstBlock(BlockKind kind) const;
};

struct AreaModel {
    int areaId = 0;
    QString type = QStringLiteral("extra");
    QRectF rect;
    int pageId = 0;
    int pagePosition = 0;
    bool hasExtra = true;
    QString title;
    QString caption;
    QString extraType;
    QString embedded = QStringLiteral("false");
    QString viewMode;
    QString definition; // JSON text
    int groupId = 0;
    QString restricted = QStringLiteral("false");
    QVariant icon; // null -> NULL
};

struct ArticleModel {
    int id = 0;
    QString title;
    QString teaser;
    QString author;
    int summary = 0;
    QString type = QStringLiteral("article");
    QList<int> pageIds;
    QString html;
    QStringList images; // paths relative to articles/, made by recipes
};

struct TermModel {
    QString name;
    QList<int> pageIds;
};

// A file made on demand: an image, a PDF, a sound, a film or a text.
struct FileRecipe {
    enum Kind { Photo, Pdf, Wav, Avi, Text, Icon };
    QString path; // relative to the issue folder (or the extras folder for page extras)
    Kind kind = Text;
    QByteArray text;   // Text: the content; Pdf: title; Avi: caption
    QStringList lines; // Pdf: body lines
    quint32 seed = 0;
    QSize size;
    QColor color;
    double seconds = 0;
};

struct PageExtras {
    int position = 0;
    QStringList names;       // `file` rows (files and folders, relative to extras/)
    QList<FileRecipe> files; // the package's files (paths relative to extras/)
};

struct Book {
    IssueSpec spec;
    QString title;
    QString subtitle;
    QString authors;
    QList<PageModel> pages;
    QList<AreaModel> areas;
    QList<ArticleModel> articles;
    QList<TermModel> terms;
    QJsonArray index;
    QByteArray toolsJson;
    QList<FileRecipe> files; // extras/, tools/, articles/images/ files
    QList<PageExtras> pageExtras;

    const PageModel *pageAt(int position) const;
};

Book buildBook(const IssueSpec &spec);

// Painting (render.cpp)
void paintPage(QPainter &p, const PageModel &page, const Book &book);
QByteArray pagePdfFor(const PageModel &page, const Book &book);
QImage renderPage(const PageModel &page, const Book &book, double scale);
QByteArray toJpeg(const QImage &image, int quality = 85);
QByteArray makeFile(const FileRecipe &recipe);
QImage photo(quint32 seed, QSize size, QColor accent);
QByteArray stablePdf(QByteArray pdf);
bool haveGuiApp();

// Layout (book.cpp)
QString pageName(int position); // 4 digits

} // namespace Detail
} // namespace SampleBook
