#pragma once
// Comma-separated values as spreadsheets write them (RFC 4180): fields in double quotes may
// hold commas, line breaks and doubled quotes; lines end in LF or CR LF.

#include <QList>
#include <QString>
#include <QStringList>

namespace orbalt::import {

struct CsvRecord {
    int line = 0;                 // line of the file where the record starts (1-based)
    QStringList fields;
};

// Records of a text (a leading byte-order mark is skipped). Throws TransferError for a quote
// that is never closed or text after a closing quote.
QList<CsvRecord> parseCsv(QString const& text);

// One record, quoting the fields that need it; no line end.
QString csvLine(QStringList const& fields);

} // namespace orbalt::import
