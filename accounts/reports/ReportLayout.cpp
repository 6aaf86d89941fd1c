/*
 * Holds the two-language captions and the column geometry shared by the trial balance and profit
 * and loss layouts. addBalanceTitles puts the column titles on a band. addBalanceAmounts adds six
 * right-aligned amount fields named after Amounts, and setBalanceAmounts fills those same fields
 * by name, so a band needs addBalanceAmounts before setBalanceAmounts. applyLanguage passes the
 * options' language, company name and print date to the report context.
 */
#include "ReportLayout.h"

#include "report/Formats.h"

namespace orbalt::accounts::reports {

using report::Band;
using report::SystemField;

namespace {

constexpr Caption AccountNo{u"Account No", u"رقم الحساب"};
constexpr Caption AccountName{u"Account Name", u"اسم الحساب"};
constexpr Caption OpeningBal{u"Opening Bal", u"رصيد افتتاحي"};
constexpr Caption CurrentBalance{u"Current Balance", u"الرصيد الحالي"};
constexpr Caption EndingBalance{u"Ending Balance", u"رصيد ختامي"};
constexpr Caption Debit{u"Debit", u"مدين"};
constexpr Caption Credit{u"Credit", u"دائن"};
// These are the field names of the six amounts, in the order in which setBalanceAmounts fills
// them.
char16_t const* const Amounts[] = {u"OpenDebit", u"OpenCredit", u"PeriodDebit", u"PeriodCredit", u"EndDebit", u"EndCredit"};

} // namespace

void applyLanguage(report::ReportContext& context, LayoutOptions const& options)
{
    report::applyLanguage(context, options.language, options.companyName, options.printDate);
}

void addBalanceTitles(Band& band, Language lang)
{
    using namespace balanceColumns;
    band.addText(QStringLiteral("AccountNo"), QRectF(NoX, 0, NoW, 6), AccountNo(lang)).strong();
    band.addText(QStringLiteral("AccountName"), QRectF(NameX, 0, NameW, 6), AccountName(lang)).strong();
    Caption const groupsOf[] = {OpeningBal, CurrentBalance, EndingBalance};
    for (int g = 0; g < 3; ++g) {
        // Each group spans two money columns. With MoneyX 82 and MoneyW 28, the groups start at
        // 82, 138 and 194 mm and are each 56 mm wide, with the group caption in the top 6 mm and
        // Debit and Credit beneath it.
        double gx = MoneyX + 2 * g * MoneyW;
        band.addText(QStringLiteral("Group%1").arg(g), QRectF(gx, 0, 2 * MoneyW, 6), groupsOf[g](lang), Qt::AlignHCenter).strong();
        band.addText(QStringLiteral("Debit%1").arg(g), QRectF(gx, 6, MoneyW, 6), Debit(lang), Qt::AlignHCenter);
        band.addText(QStringLiteral("Credit%1").arg(g), QRectF(gx + MoneyW, 6, MoneyW, 6), Credit(lang), Qt::AlignHCenter);
    }
}

void addBalanceAmounts(Band& band, double y, double height, bool bold)
{
    using namespace balanceColumns;
    // Column i starts at 82 + 28·i mm and is 27 mm wide, which leaves a 1 mm gap; the last column
    // ends at 249 mm.
    for (int i = 0; i < 6; ++i)
        band.addText(QString::fromUtf16(Amounts[i]), QRectF(MoneyX + i * MoneyW, y, MoneyW - 1, height), {}, Qt::AlignRight)
            .numeric()
            .size(7.5)
            .strong(bold);
}

void setBalanceAmounts(Band& band, std::initializer_list<db::Money> values)
{
    int i = 0;
    // Values fill the fields in Amounts order, so callers pass the opening, period and ending
    // amounts, with debit before credit in each pair.
    for (db::Money m : values)
        band.setText(Amounts[i++], report::moneyOrZero(m));
}

} // namespace orbalt::accounts::reports
