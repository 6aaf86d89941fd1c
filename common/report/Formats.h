#pragma once
// How reports print amounts and dates.

#include "db/Money.h"

#include <QDate>
#include <QString>

namespace orbalt::report {

using db::Money;

// Money with three decimals and thousands separators: "1,234.500", "-0.250".
QString moneyText(Money m);
// The same, but zero prints as "0".
QString moneyOrZero(Money m);

// A numeric picture: '#' an optional digit, '0' a required digit, ',' anywhere in the whole
// part asks for thousands separators, '.' the decimal point; text before and after the digits
// is printed as it stands ("KD ###,###,###.000"). The amount is rounded half away from zero to
// the picture's decimals; a minus sign goes in front of everything. As with any such picture,
// a whole part of zero prints nothing unless the picture requires a digit there: 0.5 with
// "#########.000" is ".500".
QString formatPicture(Money m, QStringView picture);

// Dates of the reports: "dd/MM/yyyy"; an invalid date prints nothing.
QString dateText(QDate d, QString const& format = QStringLiteral("dd/MM/yyyy"));

} // namespace orbalt::report
