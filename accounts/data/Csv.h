#pragma once
// Comma-separated values as spreadsheets write them (RFC 4180): fields in double quotes may
// hold commas, line breaks and doubled quotes; lines end in LF or CR LF.

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace orbalt::accounts {

struct CsvRecord {
    int line = 0;                 // line of the file where the record starts (1-based)
    QStringList fields;
};

class CsvError : public std::runtime_error {
public:
    CsvError(int line, QString const& reason)
        : std::runtime_error(reason.toStdString()), m_line(line), m_reason(reason) {}
    int line() const { return m_line; }
    QString reason() const { return m_reason; }

private:
    int m_line;
    QString m_reason;
};

// Records of a text (a leading byte-order mark is skipped). Throws CsvError for a quote that
// is never closed or text after a closing quote.
QList<CsvRecord> parseCsv(QString const& text);

// One record, quoting the fields that need it; no line end.
QString csvLine(QStringList const& fields);

} // namespace orbalt::accounts
