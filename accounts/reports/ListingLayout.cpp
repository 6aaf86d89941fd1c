/*
 * Puts the company line, then the title at 7 mm and 8 mm tall, so 16 mm covers both.
 */
#include "ListingLayout.h"

namespace orbalt::accounts::reports {

double addTitleLines(report::Band& band, double width, QString const& title)
{
    addCompanyLine(band, width);
    band.addText(QStringLiteral("Title"), QRectF(0, 7, width, 8), title, Qt::AlignHCenter).size(14).strong();
    return 16;
}

} // namespace orbalt::accounts::reports
