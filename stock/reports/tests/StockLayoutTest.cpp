// The pieces every stock report prints with: kind names, amounts, columns mirrored in Arabic,
// and the plain table written as CSV.
#include "StockLayout.h"

#include "report/RowTable.h"

#include <gtest/gtest.h>

using namespace orbalt;
using namespace orbalt::stock::reports;

// Each stored kind word is checked in both languages. A word with no translation comes back
// unchanged in both languages. The streamed kind names the failing case in the test output.
TEST(StockLayout, KindTextByLanguage)
{
    struct Case {
        char const* kind;
        QString en, ar;
    } const cases[] = {
        {"Sales", "Sales", QString::fromUtf8("مبيعات")},
        {"Sales Return", "Sales Return", QString::fromUtf8("مرتجع مبيعات")},
        {"Purchase Return", "Purchase Return", QString::fromUtf8(" مرتجع شراء")},
        {"Reserved", "Reserved", QString::fromUtf8("محجوزة")},
        {"Other", "Other", "Other"},   // an unknown word prints as stored
    };
    for (auto const& c : cases) {
        EXPECT_EQ(kindText(QString::fromUtf8(c.kind), Language::English), c.en) << c.kind;
        EXPECT_EQ(kindText(QString::fromUtf8(c.kind), Language::Arabic), c.ar) << c.kind;
    }
}

// amountText always shows three decimals and groups thousands with commas, and zero Money reads
// "0.000". blankZero turns zero into empty text for both Money and double. A Money value keeps
// three decimals, while a whole double such as 7.0 prints as "7".
TEST(StockLayout, AmountsAndBlankZeros)
{
    EXPECT_EQ(amountText(Money::fromDouble(1234567.5)), "1,234,567.500");
    EXPECT_EQ(amountText(Money()), "0.000");
    EXPECT_EQ(blankZero(Money()), "");
    EXPECT_EQ(blankZero(Money::fromDouble(-2.25)), "-2.250");
    EXPECT_EQ(blankZero(0.0), "");
    EXPECT_EQ(blankZero(7.0), "7");
}

namespace {

// A small RowsReport over QStringList rows. It is used only to see where the column titles and
// cells land on a rendered page.
class Listing : public RowsReport<QStringList> {
public:
    static constexpr Column columns[] = {
        {u"No", {u"No", u"رقم"}, 0, 20, Cell::Code},
        {u"Name", {u"Name", u"الاسم"}, 20, 60},
        {u"Amount", {u"Amount", u"المبلغ"}, 80, 30, Cell::Amount, Qt::AlignRight},
    };
    Listing(std::vector<QStringList> const& rows, LayoutOptions const& o) : RowsReport(rows, report::Orientation::Portrait, o)
    {
        // The value returned by addPageHeading is passed to addColumnTitles, and its result
        // becomes the header height, so the titles are laid out after the heading.
        pageHeader.height = addColumnTitles(pageHeader, columns, o.language, addPageHeading(pageHeader, bandWidth(), QStringLiteral("T")));
        detail.height = 5;
        addColumnCells(detail, columns, 0, 5);
        // The detail band is laid out once; beforePrint refills its cells from the current row()
        // each time the band prints, so one layout serves every row.
        detail.beforePrint = [this](report::Band& b, report::PrintEvent&) { setColumnCells(b, columns, row()); };
    }
};

// Searches only the first page. The result can be null, so callers check it before use.
report::PageItem const* itemWith(report::Document const& doc, QString const& text)
{
    return doc.pages().front().findText(text);
}

} // namespace

// The same one-row listing is rendered once in English and once in Arabic, and each render must
// give exactly one page.
TEST(StockLayout, ArabicColumnsMirrorInsideTheBand)
{
    std::vector<QStringList> rows{{"7", "Bolt", "1.500"}};
    LayoutOptions en{Language::English, "Co", QDate(2004, 1, 1)}, ar{Language::Arabic, "Co", QDate(2004, 1, 1)};
    report::Document de, da;
    ASSERT_EQ(Listing(rows, en).render(de), 1);
    ASSERT_EQ(Listing(rows, ar).render(da), 1);
    auto const* noEn = itemWith(de, "7");
    auto const* noAr = itemWith(da, "7");
    ASSERT_TRUE(noEn && noAr);
    double width = de.pages().front().size.width();
    // The first column starts at the left in English and ends as far from the right in Arabic.
    EXPECT_NEAR(noAr->rect.right(), width - noEn->rect.left(), 0.01);
    EXPECT_GT(noAr->rect.left(), width / 2);
    ASSERT_TRUE(itemWith(da, QString::fromUtf8("الاسم")));
    // In Arabic the Name title lies to the right of the Amount title, the reverse of the English
    // order.
    EXPECT_GT(itemWith(da, QString::fromUtf8("الاسم"))->rect.left(), itemWith(da, QString::fromUtf8("المبلغ"))->rect.left());
}

TEST(StockLayout, TableAsCsv)
{
    report::RowTable t{"T", {"StoreN", "Store_Name", "SCost"}, {}};
    t.rows.push_back({1.0, "Main, north", QVariant::fromValue(Money::fromDouble(12.5))});
    t.rows.push_back({2.0, "Say \"hi\"", QVariant()});
    t.rows.push_back({"TOTAL", QVariant(), QVariant::fromValue(Money::fromDouble(12.5))});
    QString text;
    QTextStream s(&text);
    report::writeRowTableCsv(t, s);
    s.flush();
    // Numbers print without a fraction ("1"), and a field holding a comma is quoted. Inner quotes
    // are doubled, a null QVariant gives an empty field, and Money shows three decimals. Every
    // row, the last included, ends with a newline.
    EXPECT_EQ(text, "StoreN,Store_Name,SCost\n1,\"Main, north\",12.500\n2,\"Say \"\"hi\"\"\",\nTOTAL,,12.500\n");
}
