#pragma once
// What the stock report layouts share beyond the common kit: their options, the page header
// with a title, the kind words as printed, and amounts and quantities as the stock reports
// show them.

#include "db/Money.h"
#include "i18n/Language.h"
#include "report/LayoutKit.h"

#include <QDate>
#include <span>
#include <vector>

namespace orbalt::stock::reports {

using db::Money;
using i18n::Language;

using report::Caption;
using report::Cell;
using report::Column;
using report::addCaptionValue;
using report::addColumnCells;
using report::addColumnTitles;
using report::setColumnCells;

struct LayoutOptions {
    Language language = Language::English;
    QString companyName;                    // the open company's name
    QDate printDate = QDate::currentDate();
};

// Direction, page caption and date format of a report in the options' language.
void applyLanguage(report::ReportContext& context, LayoutOptions const& options);

// Company name at the start of the band, print date and page number at its end (mirrored in
// Arabic); then, when given, the title centred under them. Returns the height used.
double addPageHeading(report::Band& band, double width, QString const& title = {});

// A transaction kind as printed: the stored word in English, its Arabic name in Arabic.
QString kindText(QString const& kind, Language lang);

// "###,###,###.000": three decimals and thousands separators; zero prints "0.000".
QString amountText(Money m);
// A quantity or amount where a zero prints as an empty cell.
QString blankZero(double value);
QString blankZero(Money m);

// A layout over rows kept by the caller (they must outlive the report).
template <class Row>
class RowsReport : public report::RowsReport<Row> {
public:
    RowsReport(std::vector<Row> const& rows, report::Orientation orientation, LayoutOptions const& options)
        : report::RowsReport<Row>(rows, orientation, options.language)
    {
        applyLanguage(this->context(), options);
    }
};

inline constexpr QRgb Silver = 0xffc0c0c0;

} // namespace orbalt::stock::reports
