/*
 * Builds the in-memory model of a generated sample book: laid-out pages, clickable areas,
 * articles, search terms, a contents tree, small web tools and the list of files that go with
 * them. buildBook() runs one Builder, which first plans the kind of each page and then fills
 * m_book in a fixed order of steps, each reading what the earlier ones left there. One seeded
 * generator is shared by these steps, so their order decides the seeds and invented words.
 * Pictures, sounds and PDFs are only described here, as FileRecipe entries. Page positions count
 * from 1, while list indexes count from 0.
 */
#include "book.h"
#include "content.h"
#include "fonts.h"

#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace SampleBook {
namespace Detail {

namespace {

using namespace Content;

// The content tables hold Italian text with accented letters, so they are decoded as UTF-8. The
// fromLatin1() calls elsewhere are for plain ASCII names such as area types.
QString u(const char *s) { return QString::fromUtf8(s); }

// Left and right margin alike. A portrait page 595 wide leaves 595 - 2 * 56 = 483 for text, which
// ends at x = 539; iconRect() puts its icons in the strip to the right of that.
constexpr double kMarginX = 56;
// The benchmark book's areas and term rows grow with its pages, so that what
// reads them all (the open, the word search) meets a larger book as larger.
constexpr int kLargeAreasPerPage = 4;
constexpr int kLargeTermsPerPage = 40;
constexpr double kTop = 72;
// A4 in points, upright and turned. Block rectangles, line positions and icon places are all in
// this unit, with y growing downwards.
const QSizeF kPortrait(595, 842);
const QSizeF kLandscape(842, 595);

const QColor kAccents[6] = {QColor(0x1f, 0x6f, 0xb2), QColor(0x13, 0x8d, 0x90), QColor(0x5b, 0x7d, 0xd8),
                            QColor(0x8d, 0x5a, 0x2b), QColor(0x3b, 0x9a, 0x3b), QColor(0xc0, 0x5a, 0x1e)};

// Covers 0 to 10, and 0 gives an empty string. Numbers outside the table fall back to ordinary
// digits, so a longer front matter would still get readable labels.
QString roman(int n)
{
    static const char *const r[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
    return (n >= 0 && n <= 10) ? QString::fromLatin1(r[n]) : QString::number(n);
}

// Looks for a full stop followed by a space and keeps the stop: "Uno. Due." gives "Uno.". A text
// with a single sentence has no such pair and comes back whole.
QString firstSentence(const QString &text)
{
    int i = text.indexOf(QLatin1String(". "));
    return i < 0 ? text : text.left(i + 1);
}

// The text cut to at most `max` characters at the end of a word, with an
// ellipsis when anything was cut.
QString wholeWords(const QString &text, int max)
{
    // A text of exactly `max` characters is not cut and gets no ellipsis.
    if (text.size() <= max)
        return text;
    // The backward search starts at index `max`, so a word that ends exactly at the limit is kept:
    // "uno due tre" with max 7 finds the space at index 7 and gives "uno due…". With no space, or
    // only a leading one, the text is cut in the middle of the word. The ellipsis comes on top of
    // `max`.
    const int space = text.lastIndexOf(QLatin1Char(' '), max);
    return (space > 0 ? text.left(space) : text.left(max)) + QChar(0x2026);
}

// Drops a leading section number, up to the first space: "1.2 La massa" becomes "La massa". A
// title that does not start with a digit, or has no space, is returned unchanged, so it can be
// called on titles with or without a number.
QString stripNumber(const QString &title)
{
    int i = title.indexOf(QLatin1Char(' '));
    return (i > 0 && title.at(0).isDigit()) ? title.mid(i + 1) : title;
}

QString htmlEscape(const QString &s) { return s.toHtmlEscaped(); }

// Line breaking with the font's own advances, so that the PDF and the
// thumbnail use the very same lines.
QStringList breakLines(const QString &text, const QFont &font, double width)
{
    // Font metrics need a running QGuiApplication, so a book can't be built before one exists.
    QFontMetricsF fm(font);
    QStringList out;
    // Splitting at spaces and skipping empty parts folds runs of spaces into one. An empty text
    // gives no words and therefore no lines, so it takes up no height in layout().
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString line;
    for (const QString &w : words) {
        QString candidate = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
        // Greedy filling: a word moves to a new line only when the current line already has
        // something in it. A single word wider than `width` therefore stands alone on its line and
        // sticks out, and no empty line is produced before it.
        if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
            out << line;
            line = w;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        out << line;
    return out;
}

// Decides the blocks a page gets in makePage() and the areas it gets in makeAreas(). A new kind
// needs a case in both switches. Plain is the ordinary page of books that are not textbooks; Wide
// is used by both sorts of book.
enum class PageKind { TitlePage, Colophon, Toc, Opener, Section, Exercises, Wide, Notes, Glossary, Plain };

// What plan() fixes about a page before its content exists. `chapter` and `section` are 0-based
// indexes into the content tables. `part` depends on the kind: which half of the contents list for
// Toc, a 0-based running number for Notes, and the 1-based unit number in a book that is not a
// textbook.
struct PagePlan {
    PageKind kind;
    int chapter = 0;
    int section = 0;
    int part = 0;
};

// Makes one book from one spec. The steps append to m_book and to the position maps without
// clearing them, so a Builder serves for a single build() call.
class Builder
{
public:
    explicit Builder(const IssueSpec &spec)
        : m_rng(spec.seed)
        , m_book()
    {
        m_book.spec = spec;
        // Page count is settled before anything is planned. A large book has at least 500 pages,
        // and a zero or negative request becomes 1, which gives later steps at least one page to
        // divide by and to pick from.
        if (m_book.spec.large)
            m_book.spec.pages = qMax(500, m_book.spec.pages);
        m_book.spec.pages = qMax(1, m_book.spec.pages);
        // A large book is built from Plain pages even when the spec asks for a textbook, since the
        // textbook's landmarks are fixed to its chapters. bookTitle() and bookAuthors() test the
        // same pair of flags, so the three must be changed together.
        m_textbook = spec.textbook && !spec.large;
        m_book.title = bookTitle(m_book.spec);
        m_book.authors = bookAuthors(m_book.spec);
        m_book.subtitle = m_textbook ? u(kBookSubtitle) : QStringLiteral("Libro di prova %1").arg(spec.code);
        // How many extras may bring their own file along. A large book gets 12, and once they are
        // spent its further media point to the media server, which keeps the number of generated
        // files low however many pages there are.
        m_embeddedBudget = m_book.spec.large ? 12 : 1000;
    }

    Book build()
    {
        // The whole plan must exist before the first page is made, because the contents pages near
        // the front print the labels and positions of chapters that come later.
        plan();
        for (int i = 0; i < m_plan.size(); ++i)
            makePage(i);
        // Areas are placed on the rectangles of figures, paragraphs and contents lines, so
        // layout() has to run on all pages before makeAreas() reads them.
        for (PageModel &p : m_book.pages)
            layout(p);
        for (int i = 0; i < m_plan.size(); ++i)
            makeAreas(i);
        // Trimming or filling comes after the regular areas, so that the requested count is
        // measured against the real content of the pages.
        fitAreaCount();
        makeTerms();
        makeIndex();
        // Has to follow makeAreas(), which sets m_needIcon when a page gets an html extra.
        makeTools();
        makePageExtras();
        return m_book;
    }

private:
    // ----- plan ---------------------------------------------------------
    void plan()
    {
        // The textbook has a fixed skeleton, and `n` only decides how many note pages are added.
        // With six chapters the skeleton is 4 front pages, 5 pages per chapter, 2 wide tables and
        // the glossary, 37 in all; asking for 40 adds three note pages, while asking for fewer
        // than 37 still gives 37.
        const int n = m_book.spec.pages;
        if (m_textbook) {
            m_plan << PagePlan{PageKind::TitlePage} << PagePlan{PageKind::Colophon} << PagePlan{PageKind::Toc, 0, 0, 0}
                   << PagePlan{PageKind::Toc, 0, 0, 1};
            for (int c = 0; c < kChapterCount; ++c) {
                m_plan << PagePlan{PageKind::Opener, c};
                for (int s = 0; s < 3; ++s)
                    m_plan << PagePlan{PageKind::Section, c, s};
                m_plan << PagePlan{PageKind::Exercises, c};
                if (c == 1 || c == 4)
                    m_plan << PagePlan{PageKind::Wide, c};
            }
            // The loop stops one page short of `n`, leaving room for the glossary as the last
            // page. Braced values are evaluated from left to right, so `notes` is read for the
            // chapter before it is counted up. Note pages run through the chapters in turn and
            // start again at the first.
            int notes = 0;
            while (m_plan.size() + 1 < n)
                m_plan << PagePlan{PageKind::Notes, notes % kChapterCount, 0, notes++};
            m_plan << PagePlan{PageKind::Glossary};
            m_frontMatter = 4;
        } else {
            // A generator of its own, so that the title page (and with it the
            // cover) does not depend on the page count.
            Rng planRng(quint64(m_book.spec.seed) ^ 0x9E3779B9ULL);
            m_plan << PagePlan{PageKind::TitlePage};
            // Here `i` is the page position, starting after the title page. The third page is the
            // landscape one.
            for (int i = 2; i <= n; ++i) {
                PagePlan pp{i == 3 ? PageKind::Wide : PageKind::Plain};
                pp.chapter = planRng.range(0, kChapterCount - 1);
                pp.section = planRng.range(0, 2);
                // Four pages to a unit: positions 2 to 5 are unit 1, 6 to 9 are unit 2. makePage()
                // numbers the lessons inside a unit with the same step of four, so both must
                // change together.
                pp.part = (i - 2) / 4 + 1; // unit number
                m_plan << pp;
            }
            m_frontMatter = 1;
        }
        // Positions of the textbook's landmarks, for links and the contents.
        for (int i = 0; i < m_plan.size(); ++i) {
            // Stored positions are 1-based, hence i + 1. A book that is not a textbook has none of
            // these kinds, so its maps stay empty and a lookup yields 0.
            const PagePlan &pp = m_plan[i];
            if (pp.kind == PageKind::Opener)
                m_openerPos[pp.chapter] = i + 1;
            // Chapter and section are packed into one key, three sections to a chapter: chapter 2,
            // section 1 is key 7. The same formula is used wherever the map is read.
            if (pp.kind == PageKind::Section)
                m_sectionPos[pp.chapter * 3 + pp.section] = i + 1;
            if (pp.kind == PageKind::Exercises)
                m_exercisePos[pp.chapter] = i + 1;
            if (pp.kind == PageKind::Glossary)
                m_glossaryPos = i + 1;
        }
    }

    // ----- pages --------------------------------------------------------
    static Block blk(BlockKind k, const QString &text, const QString &text2 = QString())
    {
        Block b;
        b.kind = k;
        b.text = text;
        b.text2 = text2;
        return b;
    }
    // Takes a number from m_rng for the figure's seed. Adding or removing a figure therefore
    // shifts the seeds of whatever is drawn from the generator afterwards.
    Block figure(double height, int style)
    {
        Block b;
        b.kind = BlockKind::Figure;
        b.height = height;
        b.figureStyle = style;
        b.figureSeed = quint32(m_rng.next());
        return b;
    }

    // Fills in the blocks of one planned page and appends it to m_book.pages. It has to be called
    // in plan order, because later steps use the same index for m_plan and m_book.pages.
    // Rectangles and lines stay unset until layout().
    void makePage(int index)
    {
        const PagePlan &pp = m_plan[index];
        PageModel page;
        page.position = index + 1;
        // Ids are the position plus 1000, so page 1 is 1001. Articles, terms and areas refer to
        // pages by this id, while links and the contents tree use the position.
        page.id = 1000 + page.position;
        page.label = labelOf(page.position);
        page.size = pp.kind == PageKind::Wide ? kLandscape : kPortrait;
        page.accent = kAccents[pp.chapter % 6];
        const Chapter &ch = kChapters[pp.chapter];
        const QString chTitle = u(ch.title);

        switch (pp.kind) {
        case PageKind::TitlePage:
            // The title page takes its colour from the seed and not from chapter 0, so that books
            // with different seeds can differ on the cover.
            page.accent = kAccents[m_book.spec.seed % 6];
            page.blocks << spacer(60) << blk(BlockKind::Title, m_book.title)
                        << blk(BlockKind::Subtitle, m_book.subtitle) << blk(BlockKind::Authors, m_book.authors)
                        << figure(330, 0) << spacer(40) << blk(BlockKind::Publisher, u(kPublisher));
            break;
        case PageKind::Colophon:
            page.header = m_book.title;
            page.blocks << blk(BlockKind::Heading, QStringLiteral("Presentazione"));
            for (const char *p : kPreface)
                page.blocks << blk(BlockKind::Paragraph, u(p));
            page.blocks << spacer(260);
            for (const char *c : kColophon)
                page.blocks << blk(BlockKind::Caption, u(c));
            break;
        case PageKind::Toc:
            page.header = QStringLiteral("Indice");
            page.blocks << blk(BlockKind::ChapterTitle,
                               pp.part == 0 ? QStringLiteral("Indice") : QStringLiteral("Indice (continua)"));
            // Each contents page lists three chapters: part 0 shows indexes 0 to 2, part 1 shows 3
            // to 5. The content tables must therefore hold at least six chapters.
            for (int c = pp.part * 3; c < pp.part * 3 + 3; ++c) {
                Block t = blk(BlockKind::TocLine, QStringLiteral("%1   %2").arg(c + 1).arg(u(kChapters[c].title)),
                              labelOf(m_openerPos.value(c)));
                // The printed text is the label, but the link holds the position. With four front
                // pages, the first chapter opens at position 5 and its line shows "1".
                t.linkPage = m_openerPos.value(c);
                page.blocks << t;
                for (int s = 0; s < 3; ++s) {
                    Block l = blk(BlockKind::TocLine, u(kChapters[c].sections[s].title),
                                  labelOf(m_sectionPos.value(c * 3 + s)));
                    l.level = 1;
                    l.linkPage = m_sectionPos.value(c * 3 + s);
                    page.blocks << l;
                }
                Block e = blk(BlockKind::TocLine, QStringLiteral("Esercizi"), labelOf(m_exercisePos.value(c)));
                e.level = 1;
                e.linkPage = m_exercisePos.value(c);
                page.blocks << e;
            }
            // The glossary is listed once, at the end of the second contents page.
            if (pp.part == 1) {
                Block g = blk(BlockKind::TocLine, QStringLiteral("Glossario"), labelOf(m_glossaryPos));
                g.linkPage = m_glossaryPos;
                page.blocks << g;
            }
            break;
        case PageKind::Opener:
            page.header = m_book.title;
            page.blocks << blk(BlockKind::ChapterNumber, QStringLiteral("Capitolo %1").arg(pp.chapter + 1))
                        << blk(BlockKind::ChapterTitle, chTitle) << blk(BlockKind::Paragraph, u(ch.intro))
                        << figure(300, pp.chapter % 2 == 0 ? 0 : 4);
            {
                Block b = blk(BlockKind::Box, QString(), QStringLiteral("In questo capitolo imparerai a"));
                // The goals are joined with line feeds. layout() breaks the text at those first
                // and then by width, so each bullet starts on a line of its own.
                QStringList goals;
                for (const char *g : ch.goals)
                    goals << QStringLiteral("• ") + u(g);
                b.text = goals.join(QLatin1Char('\n'));
                page.blocks << b;
            }
            break;
        case PageKind::Section: {
            const Section &s = ch.sections[pp.section];
            page.header = QStringLiteral("Capitolo %1 - %2").arg(pp.chapter + 1).arg(chTitle);
            page.blocks << blk(BlockKind::Heading, u(s.title)) << blk(BlockKind::Paragraph, u(s.paragraphs[0]))
                        << figure(210, 1 + (pp.chapter + pp.section) % 4) << blk(BlockKind::Caption, u(s.caption))
                        << blk(BlockKind::Paragraph, u(s.paragraphs[1]))
                        << blk(BlockKind::Box, u(s.boxText), u(s.boxTitle));
            break;
        }
        case PageKind::Exercises:
            page.header = QStringLiteral("Capitolo %1 - %2").arg(pp.chapter + 1).arg(chTitle);
            page.blocks << blk(BlockKind::Heading, QStringLiteral("Esercizi"));
            for (const char *e : ch.exercises)
                page.blocks << blk(BlockKind::Exercise, u(e));
            {
                // Level 1 makes layout() keep the right side of the box free of text; makeAreas()
                // then puts the test's icon there. Without it the text would run under the icon.
                Block b = blk(BlockKind::Box,
                              QStringLiteral("Svolgi la verifica digitale del capitolo: tocca l'icona qui accanto. "
                                             "Al termine potrai rivedere il tuo risultato."),
                              QStringLiteral("Verifica digitale"));
                b.level = 1;
                page.blocks << b;
            }
            break;
        case PageKind::Wide:
            page.header = m_textbook ? QStringLiteral("Tavola - %1").arg(chTitle) : m_book.title;
            page.blocks << blk(BlockKind::Heading,
                               QStringLiteral("Tavola: %1").arg(stripNumber(u(ch.sections[1].title))))
                        << figure(330, 3) << blk(BlockKind::Caption, u(ch.sections[1].caption))
                        << blk(BlockKind::Paragraph, u(ch.intro));
            break;
        case PageKind::Notes:
            page.header = QStringLiteral("Appunti");
            page.lined = true;
            page.blocks << blk(BlockKind::Heading, QStringLiteral("Appunti - %1").arg(chTitle))
                        << blk(BlockKind::Caption,
                               QStringLiteral("Scrivi qui le tue osservazioni sul capitolo %1.").arg(pp.chapter + 1));
            break;
        case PageKind::Glossary:
            page.header = QStringLiteral("Glossario");
            page.blocks << blk(BlockKind::ChapterTitle, QStringLiteral("Glossario"));
            {
                // The terms of all chapters are merged into one alphabetical list. The comparison
                // is by character code, so capitals sort before small letters and accented letters
                // after the plain ones. Because the chapter is lost in the merge, makeAreas()
                // looks it up again through glossaryChapter().
                QList<QPair<QString, QString>> entries;
                for (const Chapter &c : kChapters)
                    for (const auto &g : c.glossary)
                        entries << qMakePair(u(g[0]), u(g[1]));
                std::sort(entries.begin(), entries.end(),
                          [](const QPair<QString, QString> &a, const QPair<QString, QString> &b) {
                              return a.first < b.first;
                          });
                for (const auto &e : entries)
                    page.blocks << blk(BlockKind::Glossary, e.first, e.second);
            }
            break;
        case PageKind::Plain: {
            const Section &s = ch.sections[pp.section];
            page.header = QStringLiteral("%1 - Unità %2").arg(m_book.title).arg(pp.part);
            // Unit and lesson number. The page at position 6 has index 5, so unit 2 and (5 - 1) %
            // 4 + 1 = 1 give "2.1". The title page at index 0 is not of this kind, so the
            // subtraction doesn't go below zero.
            const QString number = QStringLiteral("%1.%2").arg(pp.part).arg((index - 1) % 4 + 1);
            QString caption = u(s.caption);
            // The caption in the content tables carries the number of its original figure.
            // Everything up to and including " - " is replaced by this page's number, so a caption
            // used here must contain that separator.
            caption =
                QStringLiteral("Fig. %1 - %2").arg(number, caption.mid(caption.indexOf(QLatin1String(" - ")) + 3));
            page.blocks << blk(BlockKind::Heading, QStringLiteral("%1 %2").arg(number, stripNumber(u(s.title))))
                        << blk(BlockKind::Paragraph, u(s.paragraphs[0])) << figure(200, m_rng.range(0, 4))
                        << blk(BlockKind::Caption, caption) << blk(BlockKind::Paragraph, u(s.paragraphs[1]))
                        << blk(BlockKind::Box, u(s.boxText), u(s.boxTitle));
            break;
        }
        }
        m_book.pages << page;
    }

    Block spacer(double h)
    {
        Block b;
        b.kind = BlockKind::Spacer;
        b.height = h;
        return b;
    }

    // Turns a position into the number printed on the page: front matter in Roman numerals, then
    // counting again from 1. In the textbook position 4 is "IV" and position 5 is "1". Position 0,
    // meaning no such page, gives an empty label. It reads m_frontMatter, so plan() must have run.
    QString labelOf(int position) const
    {
        if (position <= 0)
            return QString();
        return position <= m_frontMatter ? roman(position) : QString::number(position - m_frontMatter);
    }

    // ----- layout -------------------------------------------------------
    void layout(PageModel &page)
    {
        const double left = kMarginX;
        const double width = page.size.width() - 2 * kMarginX;
        double y = kTop;
        for (Block &b : page.blocks) {
            const QFont f = blockFont(b.kind, b.level);
            QFontMetricsF fm(f);
            const double lh = lineHeight(b.kind);
            // Breaks a text into lines and returns the y below the last one. The stored point is
            // the baseline, which is why the ascent is added. The line step comes from the kind of
            // the block and not from the font passed in. An empty paragraph yields no line and
            // adds no height.
            auto placeLines = [&](const QString &text, const QFont &font, double x, double w, double top, bool center,
                                  QList<Line> &out) {
                QFontMetricsF m(font);
                double yy = top;
                const QStringList paras = text.split(QLatin1Char('\n'));
                for (const QString &para : paras) {
                    for (const QString &l : breakLines(para, font, w)) {
                        double lx = center ? x + (w - m.horizontalAdvance(l)) / 2 : x;
                        out << Line{QPointF(lx, yy + m.ascent()), l};
                        yy += lineHeight(b.kind);
                    }
                }
                return yy;
            };
            switch (b.kind) {
            case BlockKind::Spacer:
                // The spacer gets a rectangle too, so that each block has one, but no extra gap
                // below it.
                b.rect = QRectF(left, y, width, b.height);
                y += b.height;
                break;
            case BlockKind::Figure:
                b.rect = QRectF(left, y, width, b.height);
                y += b.height + 6;
                break;
            case BlockKind::Box: {
                const QFont tf = fonts::boxTitle();
                const double pad = 9;
                // A worked case: a box at y = 100 puts its title at 109, its text at 125, and two
                // text lines of 14 end at 153. The rectangle is then 153 - 100 + 9 - 3 = 59 high,
                // its bottom is 159, and the next block starts at 171.
                double yy = y + pad;
                if (!b.text2.isEmpty()) {
                    b.lines2 << Line{QPointF(left + pad, yy + QFontMetricsF(tf).ascent()), b.text2};
                    yy += 16;
                }
                // level 1: room on the right for an icon inside the box
                yy = placeLines(b.text, f, left + pad, width - 2 * pad - (b.level ? 44 : 0), yy, false, b.lines);
                b.rect = QRectF(left, y, width, yy - y + pad - 3);
                y = b.rect.bottom() + 12;
                break;
            }
            case BlockKind::TocLine: {
                // Sub-entries move in by 22. The page label is set flush with the right margin by
                // subtracting its own width, so labels of different length line up at their last
                // digit.
                const double indent = b.level * 22;
                b.lines << Line{QPointF(left + indent, y + fm.ascent()), b.text};
                b.lines2 << Line{QPointF(left + width - fm.horizontalAdvance(b.text2), y + fm.ascent()), b.text2};
                // This rectangle becomes the clickable area of the entry. It starts 2 above the
                // text and is one line step high, so neighbouring sub-entries touch without
                // overlapping.
                b.rect = QRectF(left + indent, y - 2, width - indent, lh);
                y += lh + (b.level == 0 ? 4 : 0);
                break;
            }
            case BlockKind::Glossary: {
                // The term is drawn in the glossary font and the explanation below it in the
                // paragraph font, moved in by 18. The rectangle spans both, so the whole entry can
                // be clicked.
                const QFont df = blockFont(BlockKind::Paragraph, 0);
                double yy = y;
                b.lines << Line{QPointF(left, yy + fm.ascent()), b.text};
                yy += 15;
                yy = placeLines(b.text2, df, left + 18, width - 18, yy, false, b.lines2);
                b.rect = QRectF(left, y, width, yy - y);
                y = yy + 8;
                break;
            }
            default: {
                const bool center = b.kind == BlockKind::Title || b.kind == BlockKind::Subtitle
                    || b.kind == BlockKind::Authors || b.kind == BlockKind::Publisher;
                const double indent = b.kind == BlockKind::Bullet ? 14 : 0;
                // The gap before a block stays outside its rectangle, and so does the gap after. A
                // one-line heading at y = 72 gets a rectangle from 76 to 98, and the next block
                // starts at 106.
                double top = y + spaceBefore(b.kind);
                double yy = placeLines(b.text, f, left + indent, width - indent, top, center, b.lines);
                b.rect = QRectF(left, top, width, yy - top);
                y = yy + spaceAfter(b.kind);
                break;
            }
            }
        }
    }

    // Steps between baselines are fixed numbers per kind and do not come from the font. Changing a
    // font size means checking the step here, or lines may collide.
    static double lineHeight(BlockKind k)
    {
        switch (k) {
        case BlockKind::Title:
            return 40;
        case BlockKind::Subtitle:
            return 19;
        case BlockKind::Authors:
            return 18;
        case BlockKind::Publisher:
            return 16;
        case BlockKind::ChapterNumber:
            return 20;
        case BlockKind::ChapterTitle:
            return 32;
        case BlockKind::Heading:
            return 22;
        case BlockKind::Caption:
            return 12.5;
        case BlockKind::Box:
            return 14;
        case BlockKind::TocLine:
            return 18;
        default:
            return 15;
        }
    }
    static double spaceBefore(BlockKind k) { return k == BlockKind::Heading ? 4 : 0; }
    static double spaceAfter(BlockKind k)
    {
        switch (k) {
        case BlockKind::Title:
            return 8;
        case BlockKind::Subtitle:
            return 14;
        case BlockKind::Authors:
            return 24;
        case BlockKind::ChapterNumber:
            return 2;
        case BlockKind::ChapterTitle:
            return 14;
        case BlockKind::Heading:
            return 8;
        case BlockKind::Paragraph:
            return 9;
        case BlockKind::Caption:
            return 10;
        case BlockKind::Exercise:
            return 26;
        case BlockKind::Bullet:
            return 3;
        default:
            return 6;
        }
    }

    // ----- areas --------------------------------------------------------
    QRectF iconRect(const PageModel &page, int slot) const
    {
        // A column of 32 by 32 icons in the right margin, 44 apart. On a portrait page slot 0
        // covers x 547 to 579 and starts at y = 78; slot 16, the last one that fitAreaCount()
        // uses, ends at 814 of 842.
        return QRectF(page.size.width() - 48, kTop + 6 + slot * 44, 32, 32);
    }

    // Appends an area and returns a reference to it, so that the caller can adjust single fields.
    // The reference is good only until the next area is appended, as the list may then move its
    // elements.
    AreaModel &addArea(const PageModel &page, const QRectF &rect, const QString &extraType, const QString &title,
                       const QString &viewMode, const QJsonArray &items, bool embedded = false)
    {
        AreaModel a;
        // Ids follow the list size, so they are consecutive from 5001. This stays unique because
        // areas are removed only from the end, in fitAreaCount(), and that step either removes or
        // adds, not both.
        a.areaId = 5001 + m_book.areas.size();
        a.rect = rect;
        a.pageId = page.id;
        a.pagePosition = page.position;
        a.extraType = extraType;
        a.title = title;
        a.caption = title;
        a.viewMode = viewMode;
        a.embedded = embedded ? QStringLiteral("true") : QStringLiteral("false");
        // The content items are stored as compact JSON text, in an object with the single key
        // "items".
        a.definition = QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson(QJsonDocument::Compact));
        // The default icon; callers that want a clear area or a picture of their own overwrite it
        // after the call.
        a.icon = QStringLiteral("DEFAULT");
        m_book.areas << a;
        return m_book.areas.last();
    }

    // Lets the callers write an item as a braced list of pairs. A key given twice keeps the later
    // value.
    static QJsonObject item(std::initializer_list<QPair<QString, QJsonValue>> kv)
    {
        QJsonObject o;
        for (const auto &p : kv)
            o.insert(p.first, p.second);
        return o;
    }

    // Asks for one embedded file and counts it off the budget when granted. It is asked by video,
    // audio, gallery, html, fileAttachment and photo360. Tests, concept maps and the teacher's
    // solutions are embedded without asking.
    bool takeEmbedded()
    {
        if (m_embeddedBudget <= 0)
            return false;
        --m_embeddedBudget;
        return true;
    }

    // The part of a file name that tells extras apart: by chapter in a textbook ("capitolo3" for
    // chapter index 2), by page elsewhere ("pagina0012"). Extras of one type within a textbook
    // chapter thus share a name.
    QString tag(const PageModel &page, int chapter) const
    {
        return m_textbook ? QStringLiteral("capitolo%1").arg(chapter + 1)
                          : QStringLiteral("pagina%1").arg(pageName(page.position));
    }

    void addFile(const FileRecipe &r) { m_book.files << r; }

    // Draws the picture's seed from m_rng, so the order in which photos are described matters for
    // how later items come out.
    FileRecipe photoFile(const QString &path, QSize size, const QColor &c)
    {
        FileRecipe r;
        r.path = path;
        r.kind = FileRecipe::Photo;
        r.size = size;
        r.color = c;
        r.seed = quint32(m_rng.next());
        return r;
    }
    FileRecipe pdfFile(const QString &path, const QString &title, const QStringList &lines, const QColor &c)
    {
        FileRecipe r;
        r.path = path;
        r.kind = FileRecipe::Pdf;
        r.text = title.toUtf8();
        r.lines = lines;
        r.color = c;
        return r;
    }
    FileRecipe textFile(const QString &path, const QString &text)
    {
        FileRecipe r;
        r.path = path;
        r.kind = FileRecipe::Text;
        r.text = text.toUtf8();
        return r;
    }

    // One extra content of the given type on the page, with its files.
    void addExtra(const PageModel &page, const QString &type, const QRectF &rect, int chapter)
    {
        // Each known type appends exactly one area, and addGroup() and makeAreas() rely on this
        // when they take the last area right after the call. An unknown type adds nothing, so a
        // new type needs a branch here first.
        const Chapter &ch = kChapters[chapter];
        const QString t = tag(page, chapter);
        const QColor c = page.accent;
        const QString media = m_book.spec.mediaBaseUrl;
        if (type == QLatin1String("video")) {
            // In a textbook only chapters with an even index bring an AVI along, and the others
            // name an .mp4 on the media server. That gives a reader both cases to handle. In other
            // books the budget alone decides.
            if (takeEmbedded() && (!m_textbook || chapter % 2 == 0)) {
                const QString file = QStringLiteral("video/%1.avi").arg(t);
                addArea(page, rect, type, QStringLiteral("Video: %1").arg(u(ch.title)), QStringLiteral("inplace"),
                        {item({{QStringLiteral("fileName"), file}, {QStringLiteral("baseUri"), QString()}})}, true);
                FileRecipe r;
                // The area names the file relative to the "extras/" folder, while the recipe holds
                // the path from the book's root. The two must be built from the same `file`, or
                // the area would point to nothing.
                r.path = QStringLiteral("extras/") + file;
                r.kind = FileRecipe::Avi;
                r.size = QSize(160, 120);
                r.seconds = 3;
                r.color = c;
                r.text = u(ch.title).toUtf8();
                r.seed = quint32(m_rng.next());
                addFile(r);
            } else {
                addArea(page, rect, type, QStringLiteral("Video: %1").arg(u(ch.title)), QStringLiteral("inplace"),
                        {item({{QStringLiteral("fileName"), t + QStringLiteral(".mp4")},
                               {QStringLiteral("baseUri"), media + QStringLiteral("video/")}})});
            }
        } else if (type == QLatin1String("audio")) {
            // The pattern for media that can be embedded or remote: embedded ones have a relative
            // path and an empty baseUri, remote ones a bare file name and the server folder as
            // baseUri. The format changes as well, a generated .wav here against an .mp3 on the
            // server.
            const bool emb = takeEmbedded();
            const QString file = QStringLiteral("audio/lezione_%1.wav").arg(t);
            addArea(page, rect, type, QStringLiteral("Ascolta la lezione"), QStringLiteral("icon"),
                    {item({{QStringLiteral("fileName"), emb ? file : t + QStringLiteral(".mp3")},
                           {QStringLiteral("baseUri"), emb ? QString() : media + QStringLiteral("audio/")}})},
                    emb);
            if (emb) {
                FileRecipe r;
                r.path = QStringLiteral("extras/") + file;
                r.kind = FileRecipe::Wav;
                r.seconds = 2;
                r.seed = quint32(m_rng.next());
                addFile(r);
            }
        } else if (type == QLatin1String("gallery")) {
            const bool emb = takeEmbedded();
            QJsonArray items;
            // Three pictures, of which the third stays on the server even when the gallery is
            // embedded. One gallery then mixes both sources, and each item says which it is
            // through serverContent. The gallery as a whole costs one unit of the budget.
            for (int i = 0; i < 3; ++i) {
                const QString caption = u(ch.galleryCaptions[i]);
                if (i < 2 && emb) {
                    const QString file = QStringLiteral("gallery/%1/foto%2.jpg").arg(t).arg(i + 1);
                    items << item({{QStringLiteral("fileName"), file},
                                   {QStringLiteral("caption"), caption},
                                   {QStringLiteral("serverContent"), false},
                                   {QStringLiteral("baseUri"), QString()}});
                    addFile(photoFile(QStringLiteral("extras/") + file, QSize(640, 420), c));
                } else {
                    items << item({{QStringLiteral("fileName"), QStringLiteral("%1_%2.jpg").arg(t).arg(i + 1)},
                                   {QStringLiteral("caption"), caption},
                                   {QStringLiteral("serverContent"), true},
                                   {QStringLiteral("baseUri"), media + QStringLiteral("galleria/")}});
                }
            }
            addArea(page, rect, type, QStringLiteral("Galleria: %1").arg(u(ch.title)), QStringLiteral("thumbnail"),
                    items, emb);
        } else if (type == QLatin1String("html")) {
            const bool emb = takeEmbedded();
            const QString folder = QStringLiteral("html/%1/").arg(t);
            AreaModel &a =
                addArea(page, rect, type, QStringLiteral("Animazione interattiva"), QStringLiteral("icon"),
                        {item({{QStringLiteral("fileName"), emb ? folder : t},
                               {QStringLiteral("indexFile"), QStringLiteral("index.html")},
                               {QStringLiteral("baseUri"), emb ? QString() : media + QStringLiteral("html/")}})},
                        emb);
            // The name must match the icon file that makeTools() describes. The flag makes that
            // file part of the book only when some page asked for it.
            a.icon = QStringLiteral("esperimento.png");
            m_needIcon = true;
            if (emb) {
                // The item names a folder and an index file separately, so the page and its style
                // sheet are put in that folder. The page refers to the style sheet by its bare
                // name.
                addFile(textFile(QStringLiteral("extras/") + folder + QStringLiteral("index.html"),
                                 htmlAnimation(u(ch.title), c)));
                // In this style text only %1 is a place marker. The percent sign in "width:100%"
                // is followed by a semicolon, so arg() leaves it as it is.
                addFile(
                    textFile(QStringLiteral("extras/") + folder + QStringLiteral("style.css"),
                             QStringLiteral("body{font-family:sans-serif;margin:0;background:#f4f7fb}"
                                            "h1{font-size:20px;color:%1;margin:12px}#scena{width:100%;height:300px}\n")
                                 .arg(c.name())));
            }
        } else if (type == QLatin1String("quizora")) {
            const QString folder = QStringLiteral("verifica_%1/").arg(t);
            addArea(page, rect, type, QStringLiteral("Verifica: %1").arg(u(ch.title)), QStringLiteral("icon"),
                    {item({{QStringLiteral("fileName"), folder},
                           {QStringLiteral("indexFile"), QStringLiteral("index.html")}})},
                    true);
            // Tests have their own folder below "extras/", while the area's fileName starts inside
            // that folder.
            addFile(textFile(QStringLiteral("extras/interactive_tests/") + folder + QStringLiteral("index.html"),
                             quizPage(ch)));
        } else if (type == QLatin1String("link") || type == QLatin1String("slide")) {
            const bool slide = type == QLatin1String("slide");
            addArea(page, rect, type,
                    slide ? QStringLiteral("Presentazione") : QStringLiteral("Sito di approfondimento"),
                    QStringLiteral("icon"),
                    {item({{QStringLiteral("serverContent"), false},
                           {QStringLiteral("baseUri"),
                            QStringLiteral("http://127.0.0.1:18080/%1/%2")
                                .arg(slide ? QStringLiteral("slide") : QStringLiteral("sito"), t)}})});
        } else if (type == QLatin1String("fileAttachment")) {
            const QString file = QStringLiteral("allegati/scheda_%1.pdf").arg(t);
            const bool emb = takeEmbedded();
            addArea(page, rect, type, QStringLiteral("Scheda di lavoro"), QStringLiteral("icon"),
                    {item({{QStringLiteral("fileName"), emb ? file : QStringLiteral("scheda_%1.pdf").arg(t)},
                           {QStringLiteral("baseUri"), emb ? QString() : media + QStringLiteral("allegati/")}})},
                    emb);
            if (emb)
                addFile(pdfFile(QStringLiteral("extras/") + file,
                                QStringLiteral("Scheda di lavoro - %1").arg(u(ch.title)),
                                {u(ch.exercises[0]), u(ch.exercises[3]), u(ch.exercises[4])}, c));
        } else if (type == QLatin1String("pdf")) {
            const QString file = QStringLiteral("pdf/mappa_%1.pdf").arg(t);
            addArea(page, rect, type, QStringLiteral("Mappa concettuale"), QStringLiteral("icon"),
                    {item({{QStringLiteral("fileName"), file}})}, true);
            addFile(pdfFile(QStringLiteral("extras/") + file, QStringLiteral("Mappa concettuale - %1").arg(u(ch.title)),
                            {u(ch.goals[0]), u(ch.goals[1]), u(ch.goals[2])}, c));
        } else if (type == QLatin1String("form")) {
            addArea(page, rect, type, QStringLiteral("Attestato di lettura"), QStringLiteral("icon"),
                    {item({{QStringLiteral("fileName"), QStringLiteral("attestato.pdf")}})});
        } else if (type == QLatin1String("indepthPopup")) {
            addArea(page, rect, type, QStringLiteral("Approfondimento"), QStringLiteral("icon"),
                    {item({{QStringLiteral("text"), u(ch.indepth)}})});
        } else if (type == QLatin1String("pageLink")) {
            // In a textbook the link goes back to the first section of the chapter. Other books
            // have no recorded sections, so it leads to the title page.
            int target = m_textbook ? m_sectionPos.value(chapter * 3) : 1;
            AreaModel &a = addArea(page, rect, type, QStringLiteral("Ripassa la lezione"), QStringLiteral("icon"),
                                   {item({{QStringLiteral("fileName"), QString::number(target)}})});
            // A null variant replaces "DEFAULT", so the area carries no icon name. The clear areas
            // over text and contents lines do the same.
            a.icon = QVariant();
        } else if (type == QLatin1String("photo360")) {
            const QString file = QStringLiteral("foto360/%1.jpg").arg(t);
            const bool emb = takeEmbedded();
            addArea(page, rect, type, QStringLiteral("Foto a 360 gradi"), QStringLiteral("icon"),
                    {item({{QStringLiteral("fileName"), emb ? file : t + QStringLiteral(".jpg")},
                           {QStringLiteral("baseUri"), emb ? QString() : media + QStringLiteral("foto360/")}})},
                    emb);
            if (emb)
                addFile(photoFile(QStringLiteral("extras/") + file, QSize(1024, 512), c));
        }
    }

    void addGroup(const PageModel &page, const QRectF &rect, int chapter)
    {
        // The group is created before its members so that they can take its id. It is remembered
        // by index, because adding the members may move the list's elements and a reference would
        // dangle.
        const int groupIndex = m_book.areas.size();
        addArea(page, rect, QStringLiteral("group"), QStringLiteral("Materiali del capitolo"), QStringLiteral("icon"),
                {});
        const int groupId = m_book.areas[groupIndex].areaId;
        QJsonArray items;
        const QStringList members = {QStringLiteral("fileAttachment"), QStringLiteral("pdf"),
                                     QStringLiteral("indepthPopup")};
        // The members lie on the same rectangle as the group. Each one is tied to it in both
        // directions: the member stores the group's id, and the group's items list the member's
        // id.
        for (const QString &m : members) {
            addExtra(page, m, rect, chapter);
            AreaModel &a = m_book.areas.last();
            a.groupId = groupId;
            items << item({{QStringLiteral("id"), QString::number(a.areaId)}});
        }
        AreaModel &g = m_book.areas[groupIndex];
        // The group was created with an empty item list, as the member ids did not exist yet. Here
        // the definition is written again with the full list.
        g.definition = QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson(QJsonDocument::Compact));
        g.caption = QStringLiteral("%1 contenuti").arg(members.size());
    }

    void addTeacherContents(const PageModel &page, int slot, int chapter)
    {
        const Chapter &ch = kChapters[chapter];
        const QString t = tag(page, chapter);
        const QString file = QStringLiteral("pdf/soluzioni_%1.pdf").arg(t);
        AreaModel &a =
            addArea(page, iconRect(page, slot), QStringLiteral("pdf"), QStringLiteral("Soluzioni per l'insegnante"),
                    QStringLiteral("icon"), {item({{QStringLiteral("fileName"), file}})}, true);
        // Marks the area as meant for teachers only. The flag is the text "true" and not a
        // boolean, like the embedded field.
        a.restricted = QStringLiteral("true");
        QStringList lines;
        for (const char *e : ch.exercises)
            lines << u(e);
        lines << QStringLiteral("Soluzioni: vedi la guida per l'insegnante.");
        addFile(pdfFile(QStringLiteral("extras/") + file, QStringLiteral("Soluzioni - %1").arg(u(ch.title)), lines,
                        page.accent));
    }

    // Appends an article that at first stands on one page and returns its id.
    int articleFor(const PageModel &page, const QString &title, const QString &teaser, const QString &html, int summary,
                   const QString &type)
    {
        ArticleModel a;
        // Ids are consecutive from 701. Callers that need the id before the article exists work it
        // out with the same expression, so no article may be added in between.
        a.id = 701 + m_book.articles.size();
        a.title = title;
        a.teaser = teaser;
        a.author = m_book.authors;
        a.summary = summary;
        a.type = type;
        a.pageIds << page.id;
        a.html = html;
        m_book.articles << a;
        return a.id;
    }

    // Returns the HTML of a lesson and, on the way, adds the picture it shows to the book's files.
    // It must therefore be called once per article, with the id that the article is about to get.
    QString sectionHtml(int articleId, const QString &p1, const QString &p2, const QString &caption,
                        const QString &boxTitle, const QString &boxText, bool formula, const QColor &c)
    {
        const QString img = QStringLiteral("images/%1_1.jpg").arg(articleId);
        // The HTML refers to the picture relative to the "articles/" folder, so the folder is
        // added only for the recipe. Article 701 gets "images/701_1.jpg".
        addFile(photoFile(QStringLiteral("articles/") + img, QSize(320, 220), c));
        QString html;
        // The first heading is made from the opening sentence, cut to 60 characters. Cutting
        // happens before escaping, so an entity such as "&amp;" can't be split.
        html += QStringLiteral("<p class=\"paragraphTitle\" id=\"par1\">%1</p>\n")
                    .arg(htmlEscape(wholeWords(stripNumber(firstSentence(p1)), 60)));
        html += QStringLiteral("<p>%1</p>\n").arg(htmlEscape(p1));
        html += QStringLiteral(
                    "<div class=\"imageBox\"><img src=\"%1\" alt=\"\"/><p><em class=\"italicText\">%2</em></p></div>\n")
                    .arg(img, htmlEscape(caption));
        // The ids "par1" and "par2" are what the richText areas name as their fragment. Renaming
        // one here means renaming it in makeAreas() and plainArticle() too.
        html += QStringLiteral("<p class=\"paragraphTitle\" id=\"par2\">Approfondiamo</p>\n");
        html += QStringLiteral("<p>%1</p>\n").arg(htmlEscape(p2));
        if (formula)
            html += QStringLiteral("<p>La pressione è il rapporto tra la forza e la superficie su cui agisce: "
                                   "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>p</mi><mo>=</mo>"
                                   "<mfrac><mi>F</mi><mi>S</mi></mfrac></math></p>\n");
        html += QStringLiteral("<div class=\"deepeningBox\"><p><em class=\"boldText\">%1</em></p><p>%2</p></div>\n")
                    .arg(htmlEscape(boxTitle), htmlEscape(boxText));
        return html;
    }

    void makeAreas(int index)
    {
        const PagePlan &pp = m_plan[index];
        const PageModel &page = m_book.pages[index];
        const Chapter &ch = kChapters[pp.chapter];
        // Null when the page has no such block. The cases below that use these pointers without a
        // check are for kinds to which makePage() gives a figure or a paragraph. They point into
        // m_book.pages, which no longer changes at this stage.
        const Block *fig = page.firstBlock(BlockKind::Figure);
        const Block *para = page.firstBlock(BlockKind::Paragraph);
        switch (pp.kind) {
        case PageKind::TitlePage:
            addExtra(page, QStringLiteral("link"), QRectF(page.size.width() / 2 - 16, page.size.height() - 120, 32, 32),
                     0);
            break;
        case PageKind::Colophon:
            addExtra(page, QStringLiteral("audio"), iconRect(page, 0), 0);
            break;
        case PageKind::Toc:
        case PageKind::Glossary:
            // A clear link is laid over each contents line and each glossary entry; the other
            // blocks, such as the title, are skipped.
            for (const Block &b : page.blocks) {
                if (b.kind != BlockKind::TocLine && b.kind != BlockKind::Glossary)
                    continue;
                // Contents lines already hold their target. A glossary entry leads to the opening
                // page of the chapter that its term comes from.
                int target = b.linkPage;
                if (b.kind == BlockKind::Glossary)
                    target = m_openerPos.value(glossaryChapter(b.text));
                AreaModel &a = addArea(page, b.rect, QStringLiteral("pageLink"), b.text, QStringLiteral("clear"),
                                       {item({{QStringLiteral("fileName"), QString::number(target)}})});
                a.icon = QVariant();
            }
            break;
        case PageKind::Opener: {
            addExtra(page, QStringLiteral("video"), fig->rect, pp.chapter);
            addExtra(page, QStringLiteral("link"), iconRect(page, 0), pp.chapter);
            if (pp.chapter % 2 == 1)
                addExtra(page, QStringLiteral("photo360"), iconRect(page, 1), pp.chapter);
            if (pp.chapter == 0)
                addExtra(page, QStringLiteral("form"), iconRect(page, 2), pp.chapter);
            // The summary article is put together from the chapter's introduction, its goals as a
            // list and its glossary. Texts are escaped one by one, so that the surrounding tags
            // stay as they are.
            QString html = QStringLiteral("<p class=\"paragraphTitle\" id=\"par1\">%1</p>\n<p>%2</p>\n<ul>\n")
                               .arg(htmlEscape(u(ch.title)), htmlEscape(u(ch.intro)));
            for (const char *g : ch.goals)
                html += QStringLiteral("<li>%1</li>\n").arg(htmlEscape(u(g)));
            html += QStringLiteral("</ul>\n");
            for (const auto &g : ch.glossary)
                html += QStringLiteral("<p><em class=\"boldText\">%1</em>: %2</p>\n")
                            .arg(htmlEscape(u(g[0])), htmlEscape(u(g[1])));
            // Remembered so that the chapter's exercise page, which comes later in the plan, can
            // attach itself to this article.
            m_summaryArticle[pp.chapter] = articleFor(page, QStringLiteral("Sintesi: %1").arg(u(ch.title)), u(ch.intro),
                                                      html, 1, QStringLiteral("summary"));
            break;
        }
        case PageKind::Section: {
            const Section &s = ch.sections[pp.section];
            // The id that articleFor() will give out a few lines below. It is needed earlier
            // because the picture's file name contains it.
            int id = 701 + m_book.articles.size();
            QString html = sectionHtml(id, u(s.paragraphs[0]), u(s.paragraphs[1]), u(s.caption), u(s.boxTitle),
                                       u(s.boxText), pp.chapter == 2 && pp.section == 2, page.accent);
            articleFor(page, u(s.title), firstSentence(u(s.paragraphs[0])), html, 0, QStringLiteral("article"));
            QJsonObject it = item({{QStringLiteral("fileName"), QString::number(id)}});
            // The first two sections point to different paragraphs of their article and the third
            // to the article as a whole, so a book holds areas with and without a fragment.
            if (pp.section < 2)
                it.insert(QStringLiteral("fragment"),
                          pp.section == 0 ? QStringLiteral("par1") : QStringLiteral("par2"));
            AreaModel &a =
                addArea(page, para->rect, QStringLiteral("richText"), u(s.title), QStringLiteral("clear"), {it});
            a.icon = QVariant();
            if (pp.section == 0)
                addExtra(page, QStringLiteral("audio"), iconRect(page, 0), pp.chapter);
            if (pp.section == 1) {
                addExtra(page, QStringLiteral("gallery"), fig->rect, pp.chapter);
                addExtra(page, QStringLiteral("slide"), iconRect(page, 0), pp.chapter);
            }
            // The third section carries the html extra and the group, placed one below the other
            // in slots 0 and 1.
            if (pp.section == 2) {
                addExtra(page, QStringLiteral("html"), iconRect(page, 0), pp.chapter);
                addGroup(page, iconRect(page, 1), pp.chapter);
            }
            break;
        }
        case PageKind::Exercises: {
            // makePage() puts one box on an exercise page, so the pointer is set when the loop
            // ends. The icon goes 40 from the right end and is 32 wide, inside the strip that
            // level 1 keeps free.
            const Block *box = nullptr;
            for (const Block &b : page.blocks)
                if (b.kind == BlockKind::Box)
                    box = &b;
            addExtra(page, QStringLiteral("quizora"), QRectF(box->rect.right() - 40, box->rect.top() + 6, 32, 32),
                     pp.chapter);
            addExtra(page, QStringLiteral("pageLink"), iconRect(page, 0), pp.chapter);
            addTeacherContents(page, 1, pp.chapter);
            {
                // A second test that only teachers see.
                addExtra(page, QStringLiteral("quizora"), iconRect(page, 2), pp.chapter);
                // The test was appended just now, so it is the last area. Only its title and its
                // restriction differ from the one that all readers get.
                AreaModel &a = m_book.areas.last();
                a.title = QStringLiteral("Verifica per l'insegnante: %1").arg(u(ch.title));
                a.restricted = QStringLiteral("true");
            }
            // The chapter's last lesson and summary stand on this page too.
            for (ArticleModel &a : m_book.articles)
                if (a.title == u(ch.sections[2].title) || a.id == m_summaryArticle.value(pp.chapter))
                    a.pageIds << page.id;
            break;
        }
        case PageKind::Wide:
            addExtra(page, m_textbook ? QStringLiteral("indepthPopup") : QStringLiteral("gallery"),
                     m_textbook ? iconRect(page, 0) : fig->rect, pp.chapter);
            // In a textbook the wide page has no article of its own, and it gets a pop-up in the
            // margin; in other books the gallery lies on the figure.
            if (!m_textbook)
                plainArticle(page, pp);
            break;
        case PageKind::Notes:
            break;
        case PageKind::Plain: {
            static const char *const figureTypes[] = {"gallery", "video", "html", "photo360", "audio"};
            static const char *const iconTypes[] = {"link", "slide", "fileAttachment", "indepthPopup",
                                                    "pdf",  "form",  "quizora",        "pageLink"};
            // Figure types repeat every 5 pages and margin types every 8, so a pair comes back
            // only after 40 pages. The title page has index 0 and is of another kind, which keeps
            // index - 1 from being negative.
            plainArticle(page, pp);
            addExtra(page, QString::fromLatin1(figureTypes[(index - 1) % 5]), fig->rect, pp.chapter);
            addExtra(page, QString::fromLatin1(iconTypes[(index - 1) % 8]), iconRect(page, 0), pp.chapter);
            // One group per book is enough here, on the second page. The solutions stand on pages
            // 5, 10, 15 and so on. Slots 0 to 2 are thus the ones used by regular areas.
            if (index == 1)
                addGroup(page, iconRect(page, 1), pp.chapter);
            if (index % 5 == 4)
                addTeacherContents(page, 2, pp.chapter);
            break;
        }
        }
    }

    void plainArticle(const PageModel &page, const PagePlan &pp)
    {
        const Section &s = kChapters[pp.chapter].sections[pp.section];
        const Block *para = page.firstBlock(BlockKind::Paragraph);
        const Block *head = page.firstBlock(BlockKind::Heading);
        int id = 701 + m_book.articles.size();
        // A large book gets only two plain paragraphs per article, without a picture, so that
        // hundreds of articles don't bring as many photo files. Both forms contain the id "par1"
        // that the area below refers to.
        QString html = m_book.spec.large ? QStringLiteral("<p id=\"par1\">%1</p>\n<p id=\"par2\">%2</p>\n")
                                               .arg(htmlEscape(u(s.paragraphs[0])), htmlEscape(u(s.paragraphs[1])))
                                         : sectionHtml(id, u(s.paragraphs[0]), u(s.paragraphs[1]), u(s.caption),
                                                       u(s.boxTitle), u(s.boxText), false, page.accent);
        articleFor(page, head ? head->text : u(s.title), firstSentence(u(s.paragraphs[0])), html, 0,
                   QStringLiteral("article"));
        // The article is made in either case; only the clickable area depends on there being a
        // paragraph to put it on.
        if (para) {
            AreaModel &a = addArea(page, para->rect, QStringLiteral("richText"), head ? head->text : u(s.title),
                                   QStringLiteral("clear"),
                                   {item({{QStringLiteral("fileName"), QString::number(id)},
                                          {QStringLiteral("fragment"), QStringLiteral("par1")}})});
            a.icon = QVariant();
        }
    }

    // Finds the chapter by comparing the term's text, and the first match wins if two chapters
    // explain the same term. The entries on the glossary page come from these very tables, so the
    // final 0 is only a fallback.
    int glossaryChapter(const QString &term) const
    {
        for (int c = 0; c < kChapterCount; ++c)
            for (const auto &g : kChapters[c].glossary)
                if (u(g[0]) == term)
                    return c;
        return 0;
    }

    void fitAreaCount()
    {
        int wanted = m_book.spec.large ? kLargeAreasPerPage * m_book.spec.pages : m_book.spec.areas;
        // A negative count means that the book keeps the areas it has. A large book ignores the
        // requested number: 500 pages give 4 * 500 = 2000.
        if (wanted < 0)
            return;
        while (m_book.areas.size() > wanted)
            m_book.areas.removeLast();
        // These three types describe no file, use none of the embedded budget and draw nothing
        // from m_rng. Filling up therefore changes only the list of areas.
        static const char *const fillers[] = {"indepthPopup", "pageLink", "link"};
        int i = 0;
        const int pages = m_book.pages.size();
        while (m_book.areas.size() < wanted) {
            // One filler per page in turn, then a second round one slot lower. With 10 pages, i =
            // 10 is the first page again, slot 3 + 1 = 4, and type 10 % 3 = 1, a pageLink.
            // Starting at slot 3 keeps fillers off the regular icons; after 14 rounds the slots
            // repeat.
            const PageModel &page = m_book.pages[i % pages];
            const int slot = 3 + (i / pages) % 14;
            const int chapter = m_plan[i % pages].chapter;
            addExtra(page, QString::fromLatin1(fillers[i % 3]), iconRect(page, slot), chapter);
            ++i;
        }
    }

    // ----- terms --------------------------------------------------------
    void makeTerms()
    {
        // Maps a word to its place in m_book.terms, so that a repeated word is found without
        // searching the list. The comparison is exact, so "Acqua" and "acqua" are two terms.
        QHash<QString, int> index;
        // Splits at anything that is not a letter, with accented letters counted as letters.
        // "L'acqua" gives "L" and "acqua", of which the first is dropped as shorter than three
        // characters.
        static const QRegularExpression nonLetters(QStringLiteral("[^\\p{L}]+"));
        for (const PageModel &page : m_book.pages) {
            // Terms already noted for this page. A word that occurs five times on a page still
            // lists the page once, and page ids stay in reading order.
            QSet<int> seen;
            const QStringList words = page.plainText().split(nonLetters, Qt::SkipEmptyParts);
            for (const QString &w : words) {
                if (w.size() < 3)
                    continue;
                auto it = index.find(w);
                int t;
                if (it == index.end()) {
                    t = m_book.terms.size();
                    index.insert(w, t);
                    m_book.terms << TermModel{w, {}};
                } else {
                    t = it.value();
                }
                if (!seen.contains(t)) {
                    seen.insert(t);
                    m_book.terms[t].pageIds << page.id;
                }
            }
        }
        int wanted = m_book.spec.large ? kLargeTermsPerPage * m_book.spec.pages : m_book.spec.terms;
        if (wanted < 0)
            return;
        // Removing from the end keeps the words that occur first in the book. A negative count has
        // already returned with the natural list.
        while (m_book.terms.size() > wanted)
            m_book.terms.removeLast();
        const int pages = m_book.pages.size();
        while (m_book.terms.size() < wanted) {
            QString w;
            const int syl = m_rng.range(3, 5);
            for (int s = 0; s < syl; ++s)
                w += QString::fromLatin1(kSyllables[m_rng.range(0, 23)]);
            // A word that exists already, real or invented, is thrown away and drawn again. The
            // count therefore grows only with new words, and terms stay unique.
            if (index.contains(w))
                continue;
            index.insert(w, m_book.terms.size());
            TermModel t{w, {}};
            // Between one and three draws, with repeated pages skipped, so an invented term stands
            // on at least one page and on at most three.
            const int n = m_rng.range(1, 3);
            for (int k = 0; k < n; ++k) {
                const int id = m_book.pages[m_rng.range(0, pages - 1)].id;
                if (!t.pageIds.contains(id))
                    t.pageIds << id;
            }
            m_book.terms << t;
        }
    }

    // ----- index.json ---------------------------------------------------
    void makeIndex()
    {
        QJsonArray root;
        auto entry = [](const QString &title, int page, int level) {
            return QJsonObject{
                {QStringLiteral("title"), title}, {QStringLiteral("page"), page}, {QStringLiteral("level"), level}};
        };
        if (m_textbook) {
            // Positions 2 and 3 are written out to match the fixed start of the plan: title page,
            // colophon, then the two contents pages.
            root << entry(QStringLiteral("Presentazione"), 2, 1) << entry(QStringLiteral("Indice"), 3, 1);
            for (int c = 0; c < kChapterCount; ++c) {
                QJsonObject e =
                    entry(QStringLiteral("%1. %2").arg(c + 1).arg(u(kChapters[c].title)), m_openerPos.value(c), 1);
                QJsonArray children;
                for (int s = 0; s < 3; ++s)
                    children << entry(u(kChapters[c].sections[s].title), m_sectionPos.value(c * 3 + s), 2);
                children << entry(QStringLiteral("Esercizi"), m_exercisePos.value(c), 2);
                e.insert(QStringLiteral("children"), children);
                root << e;
            }
            root << entry(QStringLiteral("Glossario"), m_glossaryPos, 1);
        } else {
            root << entry(m_book.title, 1, 1);
            QJsonObject unit;
            QJsonArray children;
            // Zero means that no unit has been opened, which works because unit numbers start at
            // 1.
            int current = 0;
            for (int i = 1; i < m_plan.size(); ++i) {
                const PagePlan &pp = m_plan[i];
                // A new unit begins where `part` changes. The finished one is closed first, then a
                // new entry is opened that points to its first page. In a book of 7 pages, unit 1
                // holds pages 2 to 5 and unit 2 holds pages 6 and 7.
                if (pp.part != current) {
                    if (current) {
                        unit.insert(QStringLiteral("children"), children);
                        root << unit;
                    }
                    current = pp.part;
                    unit = entry(QStringLiteral("Unità %1").arg(current), i + 1, 1);
                    children = QJsonArray();
                }
                const Block *h = m_book.pages[i].firstBlock(BlockKind::Heading);
                children << entry(h ? h->text : QString(), i + 1, 2);
            }
            // The last unit has no successor to close it, so that happens here. A book with only a
            // title page has no unit at all.
            if (current) {
                unit.insert(QStringLiteral("children"), children);
                root << unit;
            }
        }
        m_book.index = root;
    }

    // ----- tools --------------------------------------------------------
    void makeTools()
    {
        QJsonArray tools;
        // The first tool has its name in two entries, "default" and "it", the second only in
        // "default", so both forms of the name occur.
        tools << QJsonObject{{QStringLiteral("name"),
                              QJsonObject{{QStringLiteral("default"), QStringLiteral("Calcolatrice")},
                                          {QStringLiteral("it"), QStringLiteral("Calcolatrice")}}},
                             {QStringLiteral("path"), QStringLiteral("calcolatrice/")},
                             {QStringLiteral("indexFile"), QStringLiteral("index.html")}};
        tools << QJsonObject{
            {QStringLiteral("name"), QJsonObject{{QStringLiteral("default"), QStringLiteral("Convertitore di unità")}}},
            {QStringLiteral("path"), QStringLiteral("convertitore/")},
            {QStringLiteral("indexFile"), QStringLiteral("index.html")}};
        m_book.toolsJson = QJsonDocument(tools).toJson(QJsonDocument::Indented);
        // The paths must agree with the "path" and "indexFile" values above, below the "tools/"
        // folder.
        addFile(textFile(QStringLiteral("tools/calcolatrice/index.html"), calculatorPage()));
        addFile(textFile(QStringLiteral("tools/convertitore/index.html"), converterPage()));
        if (m_needIcon) {
            FileRecipe r;
            r.path = QStringLiteral("extras/icons/other/drawable/esperimento.png");
            r.kind = FileRecipe::Icon;
            r.size = QSize(64, 64);
            r.color = kAccents[2];
            addFile(r);
        }
    }

    // ----- per-page extras ----------------------------------------------
    void makePageExtras()
    {
        if (!m_book.spec.pageExtras)
            return;
        // Pages that get material of their own: every other chapter opening in a textbook,
        // otherwise the second and the last page. The last one is added from four pages on, which
        // keeps it different from page 2.
        QList<int> positions;
        if (m_textbook) {
            for (int c = 0; c < kChapterCount; c += 2)
                positions << m_openerPos.value(c);
        } else {
            if (m_book.pages.size() >= 2)
                positions << 2;
            if (m_book.pages.size() >= 4)
                positions << m_book.pages.size();
        }
        for (int pos : positions) {
            const PageModel &page = m_book.pages[pos - 1];
            PageExtras pe;
            pe.position = pos;
            const QString folder = QStringLiteral("materiali/pagina%1/").arg(pageName(pos));
            // Only two names for three files: the folder stands for everything inside it, and the
            // exercise sheet lies beside it as a single file.
            pe.names << folder << QStringLiteral("esercizio_pagina%1.pdf").arg(pageName(pos));
            FileRecipe img = photoFile(folder + QStringLiteral("immagine.jpg"), QSize(480, 320), page.accent);
            FileRecipe doc = pdfFile(folder + QStringLiteral("scheda.pdf"),
                                     QStringLiteral("Materiali della pagina %1").arg(page.label),
                                     {page.blocks.isEmpty() ? QString() : page.blocks.first().text}, page.accent);
            FileRecipe ex = pdfFile(QStringLiteral("esercizio_pagina%1.pdf").arg(pageName(pos)),
                                    QStringLiteral("Esercizio della pagina %1").arg(page.label),
                                    {QStringLiteral("Rispondi alle domande sul quaderno.")}, page.accent);
            pe.files << img << doc << ex;
            m_book.pageExtras << pe;
        }
    }

    // ----- small web pages ----------------------------------------------
    static QString htmlAnimation(const QString &title, const QColor &c)
    {
        // Title and colour go into one arg() call, which replaces both markers in a single pass. A
        // "%2" that happened to be in the title would stay as text.
        return QStringLiteral(
                   "<!DOCTYPE html>\n<html lang=\"it\"><head><meta charset=\"utf-8\"><title>%1</title>"
                   "<link rel=\"stylesheet\" href=\"style.css\"></head>\n<body>\n<h1>%1</h1>\n"
                   "<canvas id=\"scena\" width=\"480\" height=\"300\"></canvas>\n"
                   "<p>Osserva il movimento delle particelle.</p>\n<script>\n"
                   "var c=document.getElementById('scena').getContext('2d');var t=0;\n"
                   "function passo(){c.fillStyle='#f4f7fb';c.fillRect(0,0,480,300);c.fillStyle='%2';\n"
                   "for(var i=0;i<24;i++){var x=240+Math.cos(t/20+i)*(40+i*7),y=150+Math.sin(t/15+i*2)*(30+i*4);\n"
                   "c.beginPath();c.arc(x,y,8,0,6.283);c.fill();}t++;}\nsetInterval(passo,40);\n</script>\n</body></"
                   "html>\n")
            .arg(title.toHtmlEscaped(), c.name());
    }

    static QString quizPage(const Chapter &ch)
    {
        // The page answers exportResult()/exportReport() and tells the reader
        // it is done with alert("quizora_done").
        QString questions;
        // The radio groups are named q0 to q2, and the script goes through the same names with its
        // own fixed count of 3. Changing the number of questions means changing this loop, the
        // script's loop and its total. Each statement counts as correct when "Vero" is chosen.
        for (int i = 0; i < 3; ++i)
            questions +=
                QStringLiteral("<li><p>%1</p><label><input type=\"radio\" name=\"q%2\" value=\"v\"> Vero</label> "
                               "<label><input type=\"radio\" name=\"q%2\" value=\"f\"> Falso</label></li>\n")
                    .arg(u(ch.sections[i].boxText).toHtmlEscaped())
                    .arg(i);
        return QStringLiteral(
                   "<!DOCTYPE html>\n<html lang=\"it\"><head><meta charset=\"utf-8\"><title>Verifica: %1</title>\n"
                   "<style>body{font-family:sans-serif;margin:2em}li{margin-bottom:1em}</style></head>\n<body>\n"
                   "<h1>Verifica: %1</h1>\n<p>Vero o falso? Rispondi a tutte le domande e premi "
                   "Consegna.</p>\n<ol>\n%2</ol>\n"
                   "<button id=\"consegna\" onclick=\"consegna()\">Consegna</button>\n<script>\n"
                   "var risposte={v:0,totale:3};\n"
                   "function consegna(){var ok=0;for(var i=0;i<3;i++){var "
                   "r=document.querySelector('input[name=q'+i+']:checked');"
                   "if(r&&r.value==='v')ok++;}risposte.v=ok;alert('quizora_done');}\n"
                   "function exportResult(){return JSON.stringify({score:risposte.v,max:risposte.totale});}\n"
                   "function exportReport(){return '<html><body><h1>Verifica: %1</h1><p>Risposte corrette: "
                   "'+risposte.v+' su '"
                   "+risposte.totale+'</p></body></html>';}\n</script>\n</body></html>\n")
            // The title also stands inside a single-quoted script string:
            // an apostrophe (as in "L'acqua") would end it and stop the script.
            .arg(u(ch.title).toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;")), questions);
    }

    static QString calculatorPage()
    {
        // Each character of `t` becomes a button, and the pressed ones are collected in `e` until
        // "=" evaluates it as a script expression. The display is read-only, so typing can't
        // change the expression. An empty expression is shown as "0".
        return QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"it\"><head><meta charset=\"utf-8\"><title>Calcolatrice</title>\n"
            "<style>body{font-family:sans-serif;margin:1em}button{width:3em;height:2.5em;margin:2px}"
            "#schermo{width:13em;font-size:1.4em;text-align:right}</style></head>\n<body>\n"
            "<h1>Calcolatrice</h1>\n<input id=\"schermo\" readonly value=\"0\">\n<div id=\"tasti\"></div>\n<script>\n"
            "var s=document.getElementById('schermo'),t='789/456*123-0.=+C',e='';\n"
            "t.split('').forEach(function(k){var "
            "b=document.createElement('button');b.textContent=k;b.onclick=function(){\n"
            "if(k==='C'){e='';}else if(k==='='){try{e=String(Function('return "
            "('+e+')')());}catch(x){e='Errore';}}else{e+=k;}\n"
            "s.value=e||'0';};document.getElementById('tasti').appendChild(b);});\n</script>\n</body></html>\n");
    }

    static QString converterPage()
    {
        // The handler runs only when the input changes, so the starting result is written out in
        // the page: 20 * 9 / 5 + 32 = 68.
        return QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"it\"><head><meta charset=\"utf-8\"><title>Convertitore di "
            "unità</title></head>\n"
            "<body style=\"font-family:sans-serif;margin:1em\">\n<h1>Convertitore di unità</h1>\n"
            "<p><input id=\"c\" type=\"number\" value=\"20\"> gradi Celsius = <span id=\"f\">68</span> gradi "
            "Fahrenheit</p>\n"
            "<script>\nvar c=document.getElementById('c');c.oninput=function(){"
            "document.getElementById('f').textContent=(c.value*9/5+32).toFixed(1);};\n</script>\n</body></html>\n");
    }

    // The one generator behind figure styles, file seeds and invented terms. An extra draw in an
    // early step changes all that follows for the same seed, while the plan of a plain book and
    // the generated title and authors have generators of their own.
    Rng m_rng;
    Book m_book;
    bool m_textbook = false;
    bool m_needIcon = false;
    // Number of pages at the front that are labelled with Roman numerals.
    int m_frontMatter = 1;
    int m_embeddedBudget = 1000;
    // One entry per page; m_plan[i] describes m_book.pages[i].
    QList<PagePlan> m_plan;
    // Chapter index to 1-based page position. Filled only for textbooks, so value() returns 0 for
    // other books.
    QMap<int, int> m_openerPos;
    QMap<int, int> m_sectionPos;
    QMap<int, int> m_exercisePos;
    // Chapter index to article id, set on the opening page and read on the exercise page of the
    // same chapter.
    QMap<int, int> m_summaryArticle;
    int m_glossaryPos = 0;
};

} // namespace

// Pads the position to four digits, so that names sort in page order: 12 gives "0012". Longer
// numbers keep all their digits.
QString pageName(int position) { return QStringLiteral("%1").arg(position, 4, 10, QLatin1Char('0')); }

// The text that makeTerms() splits into words. It runs from the header through the blocks to the
// page label, one part per line; the label is added even when it is empty.
QString PageModel::plainText() const
{
    QStringList parts;
    if (!header.isEmpty())
        parts << header;
    for (const Block &b : blocks) {
        // The second text is put first because in a box it is the title, drawn above the body. In
        // a contents line it is the page label at the right end, so there it follows the text.
        if (!b.text2.isEmpty() && b.kind != BlockKind::TocLine)
            parts << b.text2;
        if (!b.text.isEmpty())
            parts << b.text;
        if (b.kind == BlockKind::TocLine && !b.text2.isEmpty())
            parts << b.text2;
    }
    parts << label;
    return parts.join(QLatin1Char('\n'));
}

// The pointer leads into this page's own block list, so it lasts only as long as the list is not
// changed. Callers must be ready for null when the page has no such block.
const Block *PageModel::firstBlock(BlockKind kind) const
{
    for (const Block &b : blocks)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

// Takes the 1-based position and returns null outside the book, 0 included, which is the value of
// a missing link target.
const PageModel *Book::pageAt(int position) const
{
    if (position < 1 || position > pages.size())
        return nullptr;
    return &pages[position - 1];
}

Book buildBook(const IssueSpec &spec) { return Builder(spec).build(); }

} // namespace Detail

QString bookTitle(const IssueSpec &spec)
{
    if (!spec.title.isEmpty())
        return spec.title;
    if (spec.textbook && !spec.large)
        return QString::fromUtf8(Content::kBookTitle);
    // A separate generator, started from a changed seed. The title depends on the spec alone, so
    // calling this on its own gives the same title as the built book, and it takes no numbers from
    // the Builder.
    Detail::Rng r(spec.seed ^ 0xA5A5u);
    // The word is drawn first and the volume number after it, in separate statements, so the order
    // of the two draws is fixed. A large book has a set ending and needs no second draw.
    const QString a = QString::fromLatin1(Content::kTitleWords[r.range(0, 11)]);
    return spec.large ? QStringLiteral("%1 - edizione completa").arg(a)
                      : QStringLiteral("%1 %2").arg(a).arg(r.range(1, 3));
}

QString bookAuthors(const IssueSpec &spec)
{
    if (!spec.authors.isEmpty())
        return spec.authors;
    if (spec.textbook && !spec.large)
        return QString::fromUtf8(Content::kBookAuthors);
    static const char *const names[] = {"Marco Bianchi", "Laura Conti",  "Elena Russo",
                                        "Davide Greco",  "Sara Colombo", "Luca Romano"};
    Detail::Rng r(spec.seed ^ 0x5A5Au);
    const int a = r.range(0, 5);
    // The step from the first name to the second is 1 to 5 in a ring of six, so the two can't be
    // the same. With a = 4 and a draw of 3, (4 + 1 + 3) % 6 = 2.
    const int b = (a + 1 + r.range(0, 4)) % 6;
    return QStringLiteral("%1, %2").arg(QString::fromLatin1(names[a]), QString::fromLatin1(names[b]));
}

} // namespace SampleBook
