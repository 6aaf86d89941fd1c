#pragma once
// What the accounting report layouts share: the language they print in, their captions in
// both languages, and the page header's company, date and page number.

#include "db/Money.h"
#include "i18n/Language.h"
#include "report/LayoutKit.h"

#include <QDate>

namespace orbalt::accounts::reports {

using i18n::Language;

using report::Caption;
using report::addCaptionValue;
using report::addCompanyLine;

struct LayoutOptions {
    Language language = Language::English;
    QString companyName;                    // ActiveCompName
    QDate printDate = QDate::currentDate();
    QString year;                           // ActiveYear, where a report prints "Current Year"
};

// Direction, page caption and date format of a report in the options' language.
void applyLanguage(report::ReportContext& context, LayoutOptions const& options);

// The balance columns of the trial balance and the profit and loss (millimetres across a
// landscape page): account number, name, then the opening, current and ending balance, each
// as a debit and a credit amount.
namespace balanceColumns {
inline constexpr double NoX = 0, NoW = 20, NameX = 20, NameW = 62, MoneyX = 82, MoneyW = 28;
}

// "Account No", "Account Name" and the three balances with "Debit" and "Credit" under each;
// 13 mm high.
void addBalanceTitles(report::Band& band, Language lang);
// The six amounts OpenDebit … EndCredit, and their values (zero prints "0").
void addBalanceAmounts(report::Band& band, double y, double height, bool bold);
void setBalanceAmounts(report::Band& band, std::initializer_list<db::Money> values);

inline constexpr QRgb Silver = 0xffc0c0c0;
inline constexpr QRgb Black = 0xff000000;
inline constexpr QRgb White = 0xffffffff;

} // namespace orbalt::accounts::reports
