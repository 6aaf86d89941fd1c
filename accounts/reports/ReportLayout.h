#pragma once
// What the accounting report layouts share: the language they print in, their captions in
// both languages, and the page header's company, date and page number.

#include "i18n/Language.h"
#include "report/BandedReport.h"

#include <QDate>

namespace orbalt::accounts::reports {

using i18n::Language;

// A printed text in English and Arabic.
struct Caption {
    char16_t const* en;
    char16_t const* ar;
    QString operator()(Language lang) const { return QString::fromUtf16(lang == Language::Arabic ? ar : en); }
};

struct LayoutOptions {
    Language language = Language::English;
    QString companyName;                    // ActiveCompName
    QDate printDate = QDate::currentDate();
};

// Direction, page caption and date format of a report in the options' language.
void applyLanguage(report::ReportContext& context, LayoutOptions const& options);

// Company name at the start of the band, print date and page number at its end (mirrored in
// Arabic). Returns the height used.
double addCompanyLine(report::Band& band, double width);

// A caption followed by its value: "From Date :" then the date. Returns the x after the value.
double addCaptionValue(report::Band& band, QString const& name, double x, double y, double captionWidth,
                       double valueWidth, QString const& caption, bool numericValue = true);

inline constexpr QRgb Silver = 0xffc0c0c0;
inline constexpr QRgb Black = 0xff000000;
inline constexpr QRgb White = 0xffffffff;

} // namespace orbalt::accounts::reports
