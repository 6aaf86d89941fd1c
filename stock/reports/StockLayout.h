#pragma once
// What the stock report layouts share: the language they print in, captions in both
// languages, the page header (company, print date, page), columns given as a table, the
// kind words as printed, and amounts and quantities as the stock reports show them.

#include "db/Money.h"
#include "i18n/Language.h"
#include "report/BandedReport.h"

#include <QDate>
#include <span>
#include <vector>

namespace orbalt::stock::reports {

using db::Money;
using i18n::Language;

// A printed text in English and Arabic.
struct Caption {
    char16_t const* en;
    char16_t const* ar;
    QString operator()(Language lang) const { return QString::fromUtf16(lang == Language::Arabic ? ar : en); }
};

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

// What a column holds: text follows the language; codes and dates run left to right and
// mirror their place; amounts also keep their alignment so that their digits line up.
enum class Cell { Text, Code, Amount };

// A column: x and width in millimetres inside the band.
struct Column {
    char16_t const* name;
    Caption title;
    double x, w;
    Cell cell = Cell::Text;
    Qt::Alignment align = Qt::AlignLeft;
};

// Titles of the columns at y, bold, with a rule under them; returns the y below the rule.
double addColumnTitles(report::Band& band, std::span<Column const> columns, Language lang, double y);
// One text per column at y; texts are cut to fit.
void addColumnCells(report::Band& band, std::span<Column const> columns, double y, double height);
// Texts of the columns in their order.
void setColumnCells(report::Band& band, std::span<Column const> columns, QStringList const& values);

// A caption and, after it, its value (named `name`). Returns the x after the value.
double addCaptionValue(report::Band& band, QString const& name, double x, double y, double captionWidth,
                       double valueWidth, QString const& caption, bool leftToRightValue = true);

// A transaction kind as printed: the stored word in English, its Arabic name in Arabic.
QString kindText(QString const& kind, Language lang);

// "###,###,###.000": three decimals and thousands separators; zero prints "0.000".
QString amountText(Money m);
// A quantity or amount where a zero prints as an empty cell.
QString blankZero(double value);
QString blankZero(Money m);

// A layout over rows kept by the caller (they must outlive the report).
template <class Row>
class RowsReport : public report::BandedReport {
public:
    RowsReport(std::vector<Row> const& rows, report::Orientation orientation, LayoutOptions const& options)
        : BandedReport(report::PageSetup{orientation}), m_rows(rows), m_language(options.language)
    {
        applyLanguage(context(), options);
    }

protected:
    void beforeRender() override { m_at = -1; }
    bool nextRecord() override { return ++m_at < int(m_rows.size()); }
    Row const& row() const { return m_rows[m_at]; }
    int at() const { return m_at; }
    Language language() const { return m_language; }

    std::vector<Row> const& m_rows;

private:
    Language m_language;
    int m_at = -1;
};

inline constexpr QRgb Silver = 0xffc0c0c0;

} // namespace orbalt::stock::reports
