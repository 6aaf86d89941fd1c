/*
 * Turns Money into printed text. moneyText and moneyOrZero defer to Money. formatPicture splits a
 * numeric picture into prefix, digit run and suffix, then rounds the raw value, held in 1/10000
 * units, to the picture's decimals.
 */
#include "Formats.h"

#include <cstdlib>

namespace orbalt::report {

QString moneyText(Money m)
{
    return m.toString(true);
}

QString moneyOrZero(Money m)
{
    return m.isZero() ? QStringLiteral("0") : moneyText(m);
}

namespace {

bool isPictureChar(QChar c)
{
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

QString grouped(QString digits)
{
    // Inserts separators every three digits from the right, never before the first: "1234567"
    // becomes "1,234,567".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

} // namespace

QString formatPicture(Money m, QStringView picture)
{
    qsizetype begin = 0;
    while (begin < picture.size() && !isPictureChar(picture[begin]))
        ++begin;
    qsizetype end = begin;
    while (end < picture.size() && isPictureChar(picture[end]))
        ++end;
    // Only the first run of picture characters holds digits. Everything around it, even a later
    // run, is printed as prefix or suffix.
    QStringView prefix = picture.left(begin), digits = picture.mid(begin, end - begin), suffix = picture.mid(end);

    qsizetype point = digits.indexOf(u'.');
    QStringView whole = point < 0 ? digits : digits.left(point);
    QStringView frac = point < 0 ? QStringView() : digits.mid(point + 1);
    int decimals = int(frac.count(u'#') + frac.count(u'0'));
    int requiredDecimals = int(frac.count(u'0'));
    int requiredWhole = int(whole.count(u'0'));
    bool grouping = whole.contains(u',');
    // More than four decimal places is capped at four, the raw value's precision.
    decimals = qMin(decimals, 4);

    // Round the 1/10000 units to the picture's decimals, half away from zero.
    std::int64_t raw = m.raw();
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    std::int64_t a = std::llabs(raw);
    // With raw 12345 (1.2345) and two decimals, unit is 100: 123 + (45*2 >= 100 ? 1 : 0) gives
    // 123, printed "1.23". Raw 12350 rounds to 124.
    std::int64_t scaled = a / unit + ((a % unit) * 2 >= unit ? 1 : 0);
    // An amount that rounds to zero prints without a minus.
    bool negative = raw < 0 && scaled != 0;

    std::int64_t divisor = 1;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    QString wholeText = QString::number(scaled / divisor);
    // A zero whole part is cleared so that "#" pictures print ".500"; required "0" digits refill
    // it on the next line.
    if (wholeText == u"0")
        wholeText.clear();
    if (wholeText.size() < requiredWhole)
        wholeText = QString(requiredWhole - wholeText.size(), u'0') + wholeText;
    if (grouping)
        wholeText = grouped(wholeText);

    QString fracText = decimals > 0 ? QStringLiteral("%1").arg(scaled % divisor, decimals, 10, QChar(u'0')) : QString();
    // Trailing zeros beyond the required "0" places are dropped. With "#.0##", 1.2 gives scaled
    // 1200 and fraction "200", printed "1.2".
    while (fracText.size() > requiredDecimals && fracText.endsWith(u'0'))
        fracText.chop(1);

    QString number = wholeText;
    if (!fracText.isEmpty())
        number += u'.' + fracText;
    return (negative ? QStringLiteral("-") : QString()) + prefix.toString() + number + suffix.toString();
}

QString dateText(QDate d, QString const& format)
{
    return d.isValid() ? d.toString(format) : QString();
}

} // namespace orbalt::report
