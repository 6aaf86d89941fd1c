#include "ReportLayout.h"

namespace orbalt::accounts::reports {

using report::Band;
using report::SystemField;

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

} // namespace orbalt::accounts::reports
