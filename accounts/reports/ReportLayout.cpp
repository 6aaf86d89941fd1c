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
char16_t const* const Amounts[] = {u"OpenDebit", u"OpenCredit", u"PeriodDebit", u"PeriodCredit", u"EndDebit", u"EndCredit"};

} // namespace

void applyLanguage(report::ReportContext& context, LayoutOptions const& options)
{
    bool arabic = options.language == Language::Arabic;
    context.direction = arabic ? Qt::RightToLeft : Qt::LeftToRight;
    context.pageCaption = arabic ? QStringLiteral("صفحة") : QStringLiteral("Page");
    context.companyName = options.companyName;
    context.printDate = options.printDate;
    context.dateFormat = QStringLiteral("dd/MM/yyyy");
}

double addCompanyLine(Band& band, double width)
{
    band.addText(QStringLiteral("CompanyName"), QRectF(0, 0, width - 70, 6)).size(11).strong().field = SystemField::CompanyName;
    band.addText(QStringLiteral("PrintDate"), QRectF(width - 70, 0, 35, 6), {}, Qt::AlignRight).leftToRight().field = SystemField::PrintDate;
    band.addText(QStringLiteral("PageNumber"), QRectF(width - 35, 0, 35, 6), {}, Qt::AlignRight).field = SystemField::PageNumber;
    return 6;
}

double addCaptionValue(Band& band, QString const& name, double x, double y, double captionWidth, double valueWidth,
                       QString const& caption, bool numericValue)
{
    band.addText(name + QStringLiteral("Caption"), QRectF(x, y, captionWidth, 5), caption).strong();
    auto& value = band.addText(name, QRectF(x + captionWidth, y, valueWidth, 5));
    if (numericValue)
        value.leftToRight();
    return x + captionWidth + valueWidth;
}

void addBalanceTitles(Band& band, Language lang)
{
    using namespace balanceColumns;
    band.addText(QStringLiteral("AccountNo"), QRectF(NoX, 0, NoW, 6), AccountNo(lang)).strong();
    band.addText(QStringLiteral("AccountName"), QRectF(NameX, 0, NameW, 6), AccountName(lang)).strong();
    Caption const groupsOf[] = {OpeningBal, CurrentBalance, EndingBalance};
    for (int g = 0; g < 3; ++g) {
        double gx = MoneyX + 2 * g * MoneyW;
        band.addText(QStringLiteral("Group%1").arg(g), QRectF(gx, 0, 2 * MoneyW, 6), groupsOf[g](lang), Qt::AlignHCenter).strong();
        band.addText(QStringLiteral("Debit%1").arg(g), QRectF(gx, 6, MoneyW, 6), Debit(lang), Qt::AlignHCenter);
        band.addText(QStringLiteral("Credit%1").arg(g), QRectF(gx + MoneyW, 6, MoneyW, 6), Credit(lang), Qt::AlignHCenter);
    }
}

void addBalanceAmounts(Band& band, double y, double height, bool bold)
{
    using namespace balanceColumns;
    for (int i = 0; i < 6; ++i)
        band.addText(QString::fromUtf16(Amounts[i]), QRectF(MoneyX + i * MoneyW, y, MoneyW - 1, height), {}, Qt::AlignRight)
            .numeric()
            .size(7.5)
            .strong(bold);
}

void setBalanceAmounts(Band& band, std::initializer_list<db::Money> values)
{
    int i = 0;
    for (db::Money m : values)
        band.setText(Amounts[i++], report::moneyOrZero(m));
}

} // namespace orbalt::accounts::reports
