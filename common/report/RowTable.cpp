/*
 * Turns a RowTable into CSV text: csvCellText renders each typed cell, csvField quotes it when
 * needed, and writeRowTableCsv writes the header and then one line per row.
 */
#include "RowTable.h"

namespace orbalt::report {

using db::Money;

QString csvField(QString const& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    // Inner quotes are doubled, so a"b becomes "a""b".
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString csvCellText(QVariant const& v)
{
    if (v.isNull())
        return {};
    QMetaType type = v.metaType();
    if (type == QMetaType::fromType<Money>())
        return v.value<Money>().toString(false);
    if (type == QMetaType::fromType<QDate>())
        return v.toDate().toString(Qt::ISODate);
    if (type == QMetaType::fromType<bool>())
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Fifteen significant digits with 'g' print 2.0 as 2 and 0.1 as 0.1.
    if (type == QMetaType::fromType<double>())
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

void writeRowTableCsv(RowTable const& table, QTextStream& out)
{
    QStringList header;
    for (auto const& c : table.columns)
        header << csvField(c);
    out << header.join(u',') << '\n';
    for (auto const& row : table.rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (auto const& cell : row)
            fields << csvField(csvCellText(cell));
        out << fields.join(u',') << '\n';
    }
}

} // namespace orbalt::report
