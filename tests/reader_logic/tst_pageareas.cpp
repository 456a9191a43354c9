/*
 * Tests the rules that decide what happens to the areas on a page: which are shown as items, which
 * a point hits, and which branch and target an opened area leads to. The first tests feed
 * hand-made record maps from area() to PageAreas and need no open issue. The last two open the
 * sample textbook and walk its pages through IssueManager, comparing lookups by page position with
 * the area data. They also hold the typed AreaRecord overloads to the same answers as the map
 * ones, so a rule changed in one form has to change in the other.
 */
#include "samplefixture.h"
#include "testsupport/testsupport.h"

#include "reader/pageareas.h"

#include <QtTest>

namespace {

// Makes an ungrouped extra area. Coordinates are stored as texts, so the code under test has to
// parse them, and scale factors of 1 mean that x, y, width and height already are fractions of the
// page. Tests overwrite single keys to get special cases.
QVariantMap area(const QString &id, const QString &extraType, const QString &viewMode = QStringLiteral("icon"),
                 double x = 0, double y = 0, double w = 0, double h = 0)
{
    return QVariantMap{{"id", id},
                       {"type", "extra"},
                       {"extra_type", extraType},
                       {"view_mode", viewMode},
                       {"x", QString::number(x)},
                       {"y", QString::number(y)},
                       {"width", QString::number(w)},
                       {"height", QString::number(h)},
                       {"x_norm", "1"},
                       {"y_norm", "1"},
                       {"group_id", 0}};
}

// Keeps order and repeats, so comparing the result also checks that filtering neither sorts nor
// merges areas. A record without an id adds an empty string.
QStringList ids(const QList<QVariantMap> &areas)
{
    QStringList result;
    for (const QVariantMap &a : areas)
        result << a.value("id").toString();
    return result;
}

} // namespace

// Which areas become items, which ones a click hits, which branch each takes.
class TestPageAreas : public QObject
{
    Q_OBJECT

private slots:
    void filter()
    {
        QVariantMap grouped = area("g", "audio");
        grouped["group_id"] = 5;
        // A missing group_id counts as 0, and so does the text "abc" below, which does not convert
        // to a number. Both areas therefore stay, while the one in group 5 is dropped.
        QVariantMap noGroupKey = area("n", "pdf");
        noGroupKey.remove("group_id");
        QVariantMap groupText = area("t", "link");
        groupText["group_id"] = "abc";
        // Also dropped are richText, the capitalised Video, the unknown photo360 and the empty
        // map. The second "v" stays, as equal ids are not merged.
        const QList<QVariantMap> records = {
            area("v", "video"), area("rt", "richText"),     area("V", "Video"), grouped,
            noGroupKey,         area("q", "quizora"),       area("v", "video"), area("x", "photo360"),
            groupText,          area("ip", "indepthPopup"), QVariantMap()};
        QCOMPARE(ids(PageAreas::filterAreaRecords(records)), QStringList({"v", "n", "q", "v", "t", "ip"}));
        // Equals the number of kinds that dispatch_data() lists with a branch of their own; a new
        // kind changes both places.
        QCOMPARE(PageAreas::shownKinds().size(), 13);
    }

    void hitTest_data()
    {
        QTest::addColumn<QPointF>("point");
        // The expected ids follow the order of the area list in hitTest(), not the size or
        // distance of the areas.
        QTest::addColumn<QStringList>("hits");

        // The clear area spans 0.4 to 0.4+0.1=0.5 and the article 0.3 to 0.6, so this point lies
        // on the corner of one and inside the other. Both are reported, as a hit does not stop the
        // search.
        QTest::newRow("corner x + w counts") << QPointF(0.5, 0.5) << QStringList({"clear", "article"});
        QTest::newRow("just outside") << QPointF(0.5001, 0.5) << QStringList({"article"});
        QTest::newRow("left and top edges count") << QPointF(0.4, 0.4) << QStringList({"clear", "article"});
        // The point lies inside the icon area, which covers 0 to 0.2, so its view mode and not its
        // position rules it out.
        QTest::newRow("icon areas are never hit") << QPointF(0.05, 0.05) << QStringList();
        QTest::newRow("nothing") << QPointF(0.9, 0.9) << QStringList();
    }
    void hitTest()
    {
        QFETCH(QPointF, point);
        // The article has view mode "thumbnail" and is hit all the same: richText areas take part
        // without being "clear", while the two videos differ by that mode.
        const QList<QVariantMap> areas = {
            area("clear", "video", "clear", 0.4, 0.4, 0.1, 0.1),
            area("icon", "video", "icon", 0.0, 0.0, 0.2, 0.2),
            area("article", "richText", "thumbnail", 0.3, 0.3, 0.3, 0.3),
        };
        QTEST(PageAreas::hitAreaIds(areas, point), "hits");
    }

    void hitTestAppliesTheScaleFactors()
    {
        // Areas stored in page points with 1 / page size as scale factors
        // are hit where the page scene draws them.
        QVariantMap a = area("pts", "pageLink", "clear", 300, 200, 60, 40);
        // Scaled, the area spans 300/600=0.5 to 360/600=0.6 across and 200/800=0.25 to 240/800=0.3
        // down. The point at 0.55 is inside and the one at 0.45 lies left of it; unscaled, the
        // area would start at 300 and miss both.
        a["x_norm"] = QString::number(1.0 / 600);
        a["y_norm"] = QString::number(1.0 / 800);
        QVERIFY(PageAreas::containsPoint(a, QPointF(0.55, 0.27)));
        QVERIFY(!PageAreas::containsPoint(a, QPointF(0.45, 0.27)));
        // Texts that are not numbers read as 0, which shrinks the area to the single point (0, 0).
        // As edges count, that point is still hit, but 0.1 to the right is not.
        QVariantMap broken = area("b", "richText", "clear");
        broken["x"] = "not a number";
        broken["width"] = "";
        QVERIFY(PageAreas::containsPoint(broken, QPointF(0, 0)));
        QVERIFY(!PageAreas::containsPoint(broken, QPointF(0.1, 0)));
    }

    void dispatch_data()
    {
        QTest::addColumn<QVariantMap>("record");
        // The branch travels as an int, so the scoped enum is cast here and again in dispatch().
        QTest::addColumn<int>("branch");

        using D = PageAreas::Dispatch;
        // The type is decisive before the kind: a video whose type is not "extra" is ignored.
        QVariantMap notExtra = area("l", "video");
        notExtra["type"] = "link";
        QTest::newRow("no record") << QVariantMap() << int(D::Ignore);
        QTest::newRow("not an extra area") << notExtra << int(D::Ignore);
        QTest::newRow("article") << area("a", "richText") << int(D::Article);
        // Articles keep their branch even in place, whereas "inplace" takes a video away from its
        // own branch.
        QTest::newRow("article in place") << area("a", "richText", "inplace") << int(D::Article);
        QTest::newRow("video in place") << area("v", "video", "inplace") << int(D::InPlace);
        // Kinds are case-sensitive. A wrong, unknown or empty kind in an extra area is
        // Unrecognized, which is distinct from Ignore for records that are no extra area.
        QTest::newRow("capital Video") << area("v", "Video") << int(D::Unrecognized);
        QTest::newRow("unknown kind") << area("p", "photo360") << int(D::Unrecognized);
        QTest::newRow("empty kind") << area("e", "") << int(D::Unrecognized);
        const QList<QPair<const char *, D>> kinds = {
            {"video", D::Video},
            {"gallery", D::Gallery},
            {"html", D::Html},
            {"quizora", D::Quizora},
            {"audio", D::Audio},
            {"link", D::Link},
            {"slide", D::Slide},
            {"group", D::Group},
            {"fileAttachment", D::FileAttachment},
            {"indepthPopup", D::IndepthPopup},
            {"pageLink", D::PageLink},
            {"form", D::Form},
            {"pdf", D::Pdf},
        };
        for (const auto &k : kinds)
            QTest::newRow(k.first) << area("k", k.first, "clear") << int(k.second);
    }
    void dispatch()
    {
        QFETCH(QVariantMap, record);
        QTEST(int(PageAreas::dispatchFor(record)), "branch");
    }

    void definitions()
    {
        QVariantMap a = area("a", "richText");
        // With two items, the first one supplies both the article id and the fragment, so 702 is
        // not used.
        a["definition"] = QByteArray(R"({"items":[{"fileName":"701","fragment":"par2"},{"fileName":"702"}]})");
        QCOMPARE(PageAreas::articleTarget(a).articleId, QStringLiteral("701"));
        QCOMPARE(PageAreas::articleTarget(a).fragment, QStringLiteral("par2"));
        a["definition"] = QByteArray(R"({"items":[{"fileName":"703"}]})");
        QCOMPARE(PageAreas::articleTarget(a).articleId, QStringLiteral("703"));
        QVERIFY(PageAreas::articleTarget(a).fragment.isEmpty());
        a["definition"] = QByteArray("not json");
        QVERIFY(PageAreas::articleTarget(a).articleId.isEmpty());

        QVariantMap link = area("p", "pageLink", "clear");
        link["definition"] = QByteArray(R"({"items":[{"fileName":"15"}]})");
        QCOMPARE(PageAreas::pageLinkTarget(link), 15);
        // A text that is no number and an empty item list both give 0, so 0 stands for having no
        // target page.
        link["definition"] = QByteArray(R"({"items":[{"fileName":"quindici"}]})");
        QCOMPARE(PageAreas::pageLinkTarget(link), 0);
        link["definition"] = QByteArray(R"({"items":[]})");
        QCOMPARE(PageAreas::pageLinkTarget(link), 0);

        QVERIFY(!PageAreas::inhibitsRichText("richText"));
        QVERIFY(PageAreas::inhibitsRichText("video"));
        // Gallery and html are tracked under other names, audio and video under their own; pdf
        // gives an empty string although it has a dispatch branch.
        QCOMPARE(PageAreas::trackedMediaType("gallery"), QStringLiteral("image"));
        QCOMPARE(PageAreas::trackedMediaType("html"), QStringLiteral("web"));
        QCOMPARE(PageAreas::trackedMediaType("audio"), QStringLiteral("audio"));
        QCOMPARE(PageAreas::trackedMediaType("video"), QStringLiteral("video"));
        QVERIFY(PageAreas::trackedMediaType("pdf").isEmpty());
    }

    // ---- a sample textbook ------------------------------------------------

    void sampleBookAreas()
    {
        QVERIFY(SampleFixture::openTextbook());
        IssueManager *im = IssueManager::getInstance();
        int clearAreas = 0;
        int shown = 0;
        // Page positions count from 1, so the last page equals the page count.
        for (int p = 1; p <= im->getPageCount(); ++p) {
            const QStringList pageIds = im->getAreaIdsByPosition(p);
            for (const QVariantMap &a : PageAreas::filterPageAreas(pageIds)) {
                QVERIFY(PageAreas::isShownKind(a.value("extra_type").toString()));
                QCOMPARE(a.value("group_id").toInt(), 0);
                ++shown;
            }
            for (const QString &id : pageIds) {
                const QVariantMap a = im->getArea(id);
                if (!PageAreas::isHitTestCandidate(a))
                    continue;
                // The middle of every clear or article area hits it.
                const QPointF middle = PageAreas::areaRect(a).center();
                QVERIFY(middle.x() > 0 && middle.x() < 1 && middle.y() > 0 && middle.y() < 1);
                // Tests for containment rather than equality, since overlapping areas may be hit
                // at the same point.
                QVERIFY2(PageAreas::hitAreaIdsAtPosition(p, middle).contains(id), qPrintable(id));
                QVERIFY(PageAreas::dispatchFor(a) != PageAreas::Dispatch::Ignore);
                ++clearAreas;
            }
        }
        QVERIFY(clearAreas > 0);
        QVERIFY(shown > 0);
        // A position beyond the book and ids that match no area give empty results.
        QVERIFY(PageAreas::hitAreaIdsAtPosition(9999, QPointF(0.5, 0.5)).isEmpty());
        QVERIFY(PageAreas::filterPageAreas({"no such area", QString()}).isEmpty());
    }

    // Every rule gives the same answer for an area's typed record as for its
    // record map, and a map read back is the record again.
    void typedAreasAgreeWithTheirMaps()
    {
        QVERIFY(SampleFixture::openTextbook());
        IssueManager *im = IssueManager::getInstance();
        int areas = 0;
        for (int p = 1; p <= im->getPageCount(); ++p) {
            const QStringList pageIds = im->getAreaIdsByPosition(p);
            QStringList shown;
            for (const AreaRecord &a : PageAreas::shownAreas(pageIds))
                shown << a.id;
            QCOMPARE(shown, ids(PageAreas::filterPageAreas(pageIds)));
            QList<AreaRecord> records;
            for (const QString &id : pageIds) {
                const AreaRecord record = im->areaRecord(id);
                const QVariantMap map = im->getArea(id);
                // Collected in page order, so that the hit test after the loop can compare both
                // forms on the whole page.
                records << record;
                QCOMPARE(record.toMap(), map);
                QCOMPARE(AreaRecord::fromMap(map).toMap(), map);
                const QRectF typed = PageAreas::areaRect(record), fromMap = PageAreas::areaRect(map);
                // Compares the four numbers exactly, because the == of QRectF accepts small
                // differences and could hide a deviation between the two calculations.
                QVERIFY2(typed.x() == fromMap.x() && typed.y() == fromMap.y() && typed.width() == fromMap.width()
                             && typed.height() == fromMap.height(),
                         qPrintable(id));
                QCOMPARE(PageAreas::isHitTestCandidate(record), PageAreas::isHitTestCandidate(map));
                // The filter works on lists, so a list of one area turns its answer into a yes or
                // no for that area.
                QCOMPARE(PageAreas::isShownArea(record), !PageAreas::filterAreaRecords({map}).isEmpty());
                QCOMPARE(PageAreas::dispatchFor(record), PageAreas::dispatchFor(map));
                QCOMPARE(PageAreas::articleTarget(record).articleId, PageAreas::articleTarget(map).articleId);
                QCOMPARE(PageAreas::articleTarget(record).fragment, PageAreas::articleTarget(map).fragment);
                QCOMPARE(PageAreas::pageLinkTarget(record), PageAreas::pageLinkTarget(map));
                ++areas;
            }
            // A page without areas falls back to the origin, and both hit lists are then empty.
            const QPointF middle = records.isEmpty() ? QPointF() : PageAreas::areaRect(records.first()).center();
            QList<QVariantMap> maps;
            for (const QString &id : pageIds)
                maps << im->getArea(id);
            QCOMPARE(PageAreas::hitAreaIds(records, middle), PageAreas::hitAreaIds(maps, middle));
        }
        QVERIFY(areas > 0);
        // A default record has to behave like an empty map, which is ignored.
        QCOMPARE(PageAreas::dispatchFor(AreaRecord()), PageAreas::Dispatch::Ignore);
        QCOMPARE(PageAreas::dispatchFor(QVariantMap()), PageAreas::Dispatch::Ignore);
    }
};

// The moc include that follows is required because the Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code would be missing at link time.
APP_TEST_CLASS(TestPageAreas)
#include "tst_pageareas.moc"
