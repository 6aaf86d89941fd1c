/*
 * Splits CSV text into records of fields and joins one record's fields back into a quoted line.
 * parseCsv walks the text once, keeping the file line where each record starts. A quoted field may
 * span line breaks, and each break still advances the counter, so errors and later records keep
 * their real line numbers.
 */
#include "Csv.h"

#include <QCoreApplication>

namespace orbalt::accounts {

QList<CsvRecord> parseCsv(QString const& text)
{
    QList<CsvRecord> records;
    // A byte-order mark is skipped only at the very start of the text.
    qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    qsizetype const n = text.size();
    int line = 1;
    while (i < n) {
        CsvRecord rec;
        rec.line = line;
        QString field;
        bool endOfRecord = false;
        while (!endOfRecord) {
            if (i < n && text[i] == u'"') {
                // The opening quote's line is kept, so an unclosed quote is reported where it
                // began rather than at the end of the file.
                int const quoteLine = line;
                ++i;
                while (true) {
                    if (i >= n)
                        throw CsvError(quoteLine, QCoreApplication::translate("ChartTransfer", "a quoted value is never closed"));
                    if (text[i] == u'"') {
                        // Inside quotes a doubled quote is one literal quote: "a""b" yields a"b.
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == u'\n')
                        ++line;
                    field += text[i++];
                }
                // After a closing quote only a comma or a line end may follow, so "ab"c is
                // refused.
                if (i < n && text[i] != u',' && text[i] != u'\n' && text[i] != u'\r')
                    throw CsvError(line, QCoreApplication::translate("ChartTransfer", "text after a closing quote"));
            } else {
                while (i < n && text[i] != u',' && text[i] != u'\n' && text[i] != u'\r')
                    field += text[i++];
            }
            rec.fields << field;
            field.clear();
            if (i < n && text[i] == u',') {
                ++i;
                continue;
            }
            // CR LF, a lone LF and a lone CR each end the record; a final record without a line
            // end is still kept.
            if (i < n && text[i] == u'\r')
                ++i;
            if (i < n && text[i] == u'\n')
                ++i;
            ++line;
            endOfRecord = true;
        }
        records << rec;
    }
    return records;
}

QString csvLine(QStringList const& fields)
{
    QStringList out;
    for (auto const& f : fields) {
        // Fields with a space at either end are quoted as well.
        bool quote = f.contains(u',') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r')
                     || (!f.isEmpty() && (f.front().isSpace() || f.back().isSpace()));
        out << (quote ? u'"' + QString(f).replace(u'"', QStringLiteral("\"\"")) + u'"' : f);
    }
    return out.join(u',');
}

} // namespace orbalt::accounts
