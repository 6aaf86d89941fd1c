/*
 * Thin wrappers over csvSource: parseCsv drains every record of a text, and csvLine builds one
 * output line.
 */
#include "Csv.h"

#include "RowReader.h"

namespace orbalt::import {

QList<CsvRecord> parseCsv(QString const& text)
{
    QList<CsvRecord> records;
    auto source = csvSource(text);
    for (CsvRecord rec; source->next(rec);)
        records << rec;
    return records;
}

QString csvLine(QStringList const& fields)
{
    QStringList out;
    for (auto const& f : fields) {
        // Fields with leading or trailing spaces are quoted too, so they survive readers that
        // trim. Quotes are doubled: a"b becomes "a""b".
        bool quote = f.contains(u',') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r')
                     || (!f.isEmpty() && (f.front().isSpace() || f.back().isSpace()));
        out << (quote ? u'"' + QString(f).replace(u'"', QStringLiteral("\"\"")) + u'"' : f);
    }
    return out.join(u',');
}

} // namespace orbalt::import
