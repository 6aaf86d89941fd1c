/*
 * Tests BandedReport's paging through ListReport, a report over a vector of Rec grouped by
 * Rec::group, with a band of every kind and hooks that fill texts and set the print and new-page
 * flags. Each test renders into a Document and checks which texts land on which page and at what
 * rectangle. The page arithmetic uses the band heights set in ListReport's constructor. The later
 * tests cover hidden and forced lines, sub-details, a band taller than a page, right-to-left
 * mirroring, eliding and shrinking.
 */
#include "report/BandedReport.h"

#include "QtPrinters.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

using namespace orbalt::report;

namespace {

// One input record; `subs` is the number of sub-detail lines printed after it.
struct Rec {
    QString group;
    QString text;
    int subs = 0;
};

// A report over a list of records, grouped by Rec::group, with every kind of band.
class ListReport : public BandedReport {
public:
    // Positions are millimetres within the band; right-hand elements are placed from bandWidth(),
    // so an element at w - 30 with width 30 ends exactly at the band's right edge.
    explicit ListReport(std::vector<Rec> recs, PageSetup setup = {}) : BandedReport(setup), m_recs(std::move(recs))
    {
        double w = bandWidth();
        pageHeader = Band(10);
        // Setting `.field` binds the element to a value the report fills in: the context's company
        // name and print date set at the end of this constructor, or the current page number.
        pageHeader.addText(QStringLiteral("company"), QRectF(0, 0, 80, 5)).field = SystemField::CompanyName;
        pageHeader.addText(QStringLiteral("page"), QRectF(w - 30, 0, 30, 5), {}, Qt::AlignRight).field = SystemField::PageNumber;
        pageHeader.addText(QStringLiteral("date"), QRectF(w - 60, 5, 60, 5), {}, Qt::AlignRight).field = SystemField::PrintDate;
        title = Band(8);
        title.addText(QStringLiteral("title"), QRectF(0, 0, w, 8), QStringLiteral("TITLE"), Qt::AlignHCenter);
        columnHeader = Band(5);
        columnHeader.addText(QStringLiteral("col"), QRectF(0, 0, 40, 5), QStringLiteral("COLUMNS"));
        detail = Band(5);
        detail.addText(QStringLiteral("text"), QRectF(10, 0, 50, 5));
        // numeric() marks the amount as a number, which the right-to-left test expects to keep its
        // right alignment and left-to-right direction.
        detail.addText(QStringLiteral("amount"), QRectF(w - 40, 0, 40, 5), {}, Qt::AlignRight).numeric();
        // Runs before each detail line, with m_at at the current record. The fixed amount text
        // lets tests count the detail lines on a page. A "hidden" record is suppressed, and a
        // "break" record forces a new page before it.
        detail.beforePrint = [this](Band& b, PrintEvent& e) {
            Rec const& r = m_recs[m_at];
            b.setText(u"text", r.text);
            b.setText(u"amount", QStringLiteral("-1,234.500"));
            e.print = r.text != u"hidden";
            e.newPage = r.text == u"break";
            // Only printed lines are counted, so five records with one hidden give a footer of
            // "END 4".
            if (e.print)
                ++m_groupLines;
        };
        subDetail = Band(5);
        subDetail.addText(QStringLiteral("sub"), QRectF(20, 0, 40, 5));
        Group g;
        g.header = Band(6);
        // Each group starts a page; the first group still lands on page 1, as the group test
        // shows.
        g.header.newPageBefore = true;
        g.header.addText(QStringLiteral("gh"), QRectF(0, 0, 60, 6));
        g.header.beforePrint = [this](Band& b, PrintEvent&) {
            b.setText(u"gh", QStringLiteral("GROUP ") + m_recs[m_at].group);
            m_groupLines = 0;
        };
        g.footer = Band(6);
        g.footer.addText(QStringLiteral("gf"), QRectF(0, 0, 60, 6));
        // Shows the count of printed lines of the group that has just ended; page breaks inside
        // the group do not reset it.
        g.footer.beforePrint = [this](Band& b, PrintEvent&) { b.setText(u"gf", QStringLiteral("END %1").arg(m_groupLines)); };
        groups.push_back(std::move(g));
        summary = Band(6);
        summary.addText(QStringLiteral("sum"), QRectF(0, 0, 40, 6), QStringLiteral("SUMMARY"));
        pageFooter = Band(5);
        pageFooter.addText(QStringLiteral("foot"), QRectF(0, 0, 40, 5), QStringLiteral("FOOTER"));
        context().companyName = QStringLiteral("Alpha Trading");
        context().printDate = QDate(2004, 3, 9);
    }

protected:
    // Resets the cursor before every render; nextRecord pre-increments, so its first call yields
    // record 0 and it returns false once past the last record.
    void beforeRender() override { m_at = -1; }
    bool nextRecord() override { return ++m_at < int(m_recs.size()); }
    // There is only one group level, so the level argument is ignored; a change of key between
    // records closes one group and opens the next.
    QVariant groupKey(int) const override { return m_recs[m_at].group; }
    // `first` restarts at 0. With subs = 2 the calls yield 0, then 1, then false; with subs = 0 no
    // sub-detail prints. The text is set before the band prints.
    bool nextSubRecord(bool first) override
    {
        m_sub = first ? 0 : m_sub + 1;
        if (m_sub >= m_recs[m_at].subs)
            return false;
        subDetail.setText(u"sub", QStringLiteral("sub %1.%2").arg(m_recs[m_at].text).arg(m_sub));
        return true;
    }

private:
    std::vector<Rec> m_recs;
    int m_at = -1, m_sub = 0, m_groupLines = 0;
};

// Builds n records named group-index, for example ("A", 3) gives A-0, A-1, A-2.
std::vector<Rec> records(QString const& group, int n, int subs = 0)
{
    std::vector<Rec> out;
    for (int i = 0; i < n; ++i)
        out.push_back({group, QStringLiteral("%1-%2").arg(group).arg(i), subs});
    return out;
}

// The fold expression appends each vector in argument order.
template <typename... Vs>
std::vector<Rec> concat(Vs... vs)
{
    std::vector<Rec> out;
    (out.insert(out.end(), vs.begin(), vs.end()), ...);
    return out;
}

} // namespace

TEST(BandedReport, NoRecordsNoPages)
{
    ListReport r({});
    Document doc;
    // With no records, render reports 0 pages and adds none.
    EXPECT_EQ(r.render(doc), 0);
    EXPECT_TRUE(doc.isEmpty());
}

TEST(BandedReport, HeadersTitleFootersAndSummaryPlacement)
{
    // Portrait: printable 277 mm; headers 10+8+5 on page 1, 10+5 after; footer 5.
    ListReport r(records(QStringLiteral("A"), 80));
    Document doc;
    int pages = r.render(doc);
    ASSERT_EQ(pages, doc.pageCount());
    ASSERT_GE(pages, 2);
    for (auto const& p : doc.pages()) {
        QStringList t = p.texts();
        EXPECT_EQ(t.first(), QStringLiteral("Alpha Trading"));
        EXPECT_TRUE(t.contains(QStringLiteral("Page %1").arg(p.number)));
        EXPECT_TRUE(t.contains(QStringLiteral("09/03/2004")));
        // The title prints only on page 1; the column header prints on every page.
        EXPECT_EQ(t.count(QStringLiteral("TITLE")), p.number == 1 ? 1 : 0);
        EXPECT_EQ(t.count(QStringLiteral("COLUMNS")), 1);
        EXPECT_EQ(t.last(), QStringLiteral("FOOTER"));
        // The page footer sits at the foot of the printable area.
        EXPECT_DOUBLE_EQ(p.findText(QStringLiteral("FOOTER"))->rect.bottom(), 287.0);
        // Nothing overlaps the footer.
        for (auto const& it : p.textItems()) {
            if (it.text != u"FOOTER") {
                // 282 is the footer's top: 287 minus its 5 mm height. The 1e-9 allows for rounding
                // in the summed heights.
                EXPECT_LE(it.rect.bottom(), 282.0 + 1e-9) << it.text.toStdString();
            }
        }
    }
    // Page 1 body: 277 - 23 - 5 = 249 mm: the group header (6) and 48 rows of 5 mm.
    QStringList first = doc.pages()[0].texts();
    // After the 6 mm group header, 243 mm remain, and floor(243 / 5) = 48 detail lines fit.
    EXPECT_EQ(first.count(QStringLiteral("-1,234.500")), 48);
    EXPECT_TRUE(doc.pages().back().texts().contains(QStringLiteral("SUMMARY")));
    EXPECT_TRUE(doc.pages().back().texts().contains(QStringLiteral("END 80")));
    // Every record exactly once, in order.
    QStringList all = doc.texts().filter(QStringLiteral("A-"));
    ASSERT_EQ(all.size(), 80);
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(all[i], QStringLiteral("A-%1").arg(i));
}

TEST(BandedReport, GroupsStartNewPagesAndFootersCloseOnlyTheLastPage)
{
    // Group B runs over two pages; its footer appears once, on its last page.
    ListReport r(concat(records(QStringLiteral("A"), 3), records(QStringLiteral("B"), 60), records(QStringLiteral("C"), 1)));
    Document doc;
    r.render(doc);
    // A fills page 1. On later pages the body is 277 - 15 - 5 = 257 mm, which leaves room for the
    // group header and 50 of B's lines; B's last 10 lines and its footer go to page 3, and C gets
    // page 4.
    ASSERT_EQ(doc.pageCount(), 4);
    EXPECT_TRUE(doc.pages()[0].texts().contains(QStringLiteral("GROUP A")));
    EXPECT_TRUE(doc.pages()[0].texts().contains(QStringLiteral("END 3")));
    EXPECT_TRUE(doc.pages()[1].texts().contains(QStringLiteral("GROUP B")));
    EXPECT_TRUE(doc.pages()[1].texts().filter(QStringLiteral("END")).isEmpty());
    EXPECT_TRUE(doc.pages()[2].texts().contains(QStringLiteral("END 60")));
    EXPECT_TRUE(doc.pages()[2].texts().filter(QStringLiteral("GROUP")).isEmpty());
    QStringList last = doc.pages()[3].texts();
    EXPECT_TRUE(last.contains(QStringLiteral("GROUP C")));
    EXPECT_LT(last.indexOf(QStringLiteral("END 1")), last.indexOf(QStringLiteral("SUMMARY")));
}

TEST(BandedReport, HooksHideBandsAndForcePages)
{
    std::vector<Rec> recs{{"A", "one"}, {"A", "hidden"}, {"A", "two"}, {"A", "break"}, {"A", "three"}};
    ListReport r(recs);
    Document doc;
    r.render(doc);
    // "break" forces the second page; "hidden" is neither printed nor counted, so the footer reads
    // END 4.
    ASSERT_EQ(doc.pageCount(), 2);
    QStringList p1 = doc.pages()[0].texts(), p2 = doc.pages()[1].texts();
    EXPECT_TRUE(p1.contains(QStringLiteral("one")) && p1.contains(QStringLiteral("two")));
    EXPECT_FALSE(doc.texts().contains(QStringLiteral("hidden")));
    EXPECT_TRUE(p2.contains(QStringLiteral("break")) && p2.contains(QStringLiteral("three")));
    EXPECT_TRUE(p2.contains(QStringLiteral("END 4")));
}

TEST(BandedReport, SubDetailFollowsItsRecord)
{
    ListReport r(records(QStringLiteral("A"), 2, 2));
    Document doc;
    r.render(doc);
    // The filter keeps the detail and sub-detail texts; their order shows each record's
    // sub-details print right after it.
    QStringList t = doc.texts().filter(QRegularExpression(QStringLiteral("^(sub )?A-")));
    EXPECT_EQ(t, QStringList({"A-0", "sub A-0.0", "sub A-0.1", "A-1", "sub A-1.0", "sub A-1.1"}));
}

TEST(BandedReport, BandTallerThanAPagePrintsOnce)
{
    ListReport r(records(QStringLiteral("A"), 2));
    // At 400 mm the detail band is taller than the 277 mm printable height; the test only needs
    // each record printed once within at most 4 pages.
    r.detail.height = 400;
    Document doc;
    EXPECT_LE(r.render(doc), 4);
    EXPECT_EQ(doc.texts().filter(QStringLiteral("A-")).size(), 2);
}

TEST(BandedReport, RightToLeftMirrorsElementsInTheirBand)
{
    struct Case {
        Orientation orientation;
        Qt::LayoutDirection direction;
    };
    // Landscape is included so that mirroring is checked against a different printable width.
    for (Case c : {Case{Orientation::Portrait, Qt::LeftToRight}, Case{Orientation::Portrait, Qt::RightToLeft},
                   Case{Orientation::Landscape, Qt::RightToLeft}}) {
        PageSetup setup;
        setup.orientation = c.orientation;
        ListReport r(records(QStringLiteral("أ"), 1), setup);
        r.context().direction = c.direction;
        if (c.direction == Qt::RightToLeft)
            r.context().pageCaption = QStringLiteral("صفحة");
        Document doc;
        r.render(doc);
        Page const& p = doc.pages()[0];
        // The mirrored x is left + w - (x + width): the text box at 10..60 becomes left + w - 60,
        // and the amount at w - 40..w moves to `left`.
        double left = setup.margin, w = setup.printable().width();
        bool rtl = c.direction == Qt::RightToLeft;
        PageItem const* text = p.findText(QStringLiteral("أ-0"));
        ASSERT_TRUE(text);
        // Element at x = 10, width 50 inside its band.
        EXPECT_DOUBLE_EQ(text->rect.x(), rtl ? left + w - 60 : left + 10);
        EXPECT_EQ(text->alignment & Qt::AlignHorizontal_Mask, rtl ? Qt::AlignRight : Qt::AlignLeft);
        EXPECT_EQ(text->direction, rtl ? TextDirection::RightToLeft : TextDirection::LeftToRight);
        // Numbers move with their column but keep their alignment and run left to right.
        PageItem const* amount = p.findText(QStringLiteral("-1,234.500"));
        ASSERT_TRUE(amount);
        EXPECT_DOUBLE_EQ(amount->rect.x(), rtl ? left : left + w - 40);
        EXPECT_EQ(amount->alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_EQ(amount->direction, TextDirection::LeftToRight);
        // The page number sits at the other end of the header.
        PageItem const* page = p.findText(rtl ? QStringLiteral("صفحة 1") : QStringLiteral("Page 1"));
        ASSERT_TRUE(page);
        EXPECT_DOUBLE_EQ(page->rect.x(), rtl ? left : left + w - 30);
    }
}

TEST(BandedReport, LongTextsAreElidedToTheirPlace)
{
    ListReport r({{"A", QString(200, u'W')}, {"A", QStringLiteral("short")}});
    // elided() cuts the text with an ellipsis to fit its 50 mm box.
    r.detail[u"text"].elided();
    Document doc;
    r.render(doc);
    QStringList t = doc.texts();
    EXPECT_TRUE(t.contains(QStringLiteral("short")));
    auto longOne = t.filter(QStringLiteral("WW"));
    ASSERT_EQ(longOne.size(), 1);
    EXPECT_LT(longOne[0].size(), 60);
    EXPECT_TRUE(longOne[0].endsWith(QChar(0x2026)));
}

TEST(BandedReport, TitlesWiderThanTheirPlaceAreSetSmallerBeforeTheyAreCut)
{
    QString const wide(20, u'W');   // too wide for 50 mm at 8 points, whole a little smaller
    ListReport r({{"A", wide}, {"A", QStringLiteral("short")}, {"A", QString(200, u'W')}});
    // shrunk() lowers the point size, down to 6, before the text is cut at all.
    r.detail[u"text"].shrunk();
    Document doc;
    r.render(doc);
    auto const& items = doc.pages().at(0).items;
    // Returns a copy of the first page item whose text passes the test, or a default item after
    // the failure is recorded, so the checks that follow fail rather than crash.
    auto find = [&](auto const& test) {
        auto it = std::find_if(items.begin(), items.end(), [&](PageItem const& i) { return test(i.text); });
        EXPECT_NE(it, items.end());
        return it == items.end() ? PageItem() : *it;
    };
    EXPECT_EQ(find([](QString const& t) { return t == u"short"; }).font.pointSizeF(), 8);
    PageItem const shrunk = find([&](QString const& t) { return t == wide; });
    EXPECT_LT(shrunk.font.pointSizeF(), 8);
    EXPECT_GE(shrunk.font.pointSizeF(), 6);
    QFontMetricsF fm(shrunk.font);
    // The 50 mm width is converted to pixels at the font's DPI: mm × dpi / 25.4.
    EXPECT_LE(fm.horizontalAdvance(shrunk.text), 50 * fm.fontDpi() / 25.4);
    // Past the smallest size the text is cut as any other.
    EXPECT_EQ(find([](QString const& t) { return t.endsWith(QChar(0x2026)); }).font.pointSizeF(), 6);
}
