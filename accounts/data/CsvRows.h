#pragma once
// What every CSV import and export of the books shares: the refusal of a whole file at its
// first bad row, the rows of a file with a header of field names, and the text of a value.

#include "db/Database.h"
#include "db/TableDef.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace orbalt::accounts {

// A refused file: the line of the bad row (1 is the header; 0 the file as a whole) and why.
class TransferError : public std::runtime_error {
public:
    TransferError(int line, QString const& reason);
    int line() const { return m_line; }
    QString reason() const { return m_reason; }
    QString message() const;      // "line 4: …"

private:
    int m_line;
    QString m_reason;
};

struct ImportResult {
    int rows = 0;
    QStringList notes;            // what was taken differently from the file, by line
};

// A row of a file: its line and its cells by field name, trimmed.
struct CsvRow {
    int line = 0;
    QHash<QString, QString> cells;
    QString cell(QString const& field) const { return cells.value(field); }
};

// The rows of a file whose header names columns among `allowed` (in any case; each once) and
// holds every `required` one; empty rows are skipped, others must have a cell per column.
QList<CsvRow> readCsvRows(QString const& text, QStringList const& allowed, QStringList const& required);

// The value of a field for the engine: the cell, or the field's default for an empty or
// missing cell. Dates are YYYY-MM-DD, logicals True/False, amounts with a dot for decimals
// (commas only between groups of three digits). Throws TransferError for what does not fit.
QVariant csvFieldValue(CsvRow const& row, db::FieldDef const& field);

// A value as the exports write it: amounts with three decimals and the fourth when there is
// one, so that they read back exactly; dates YYYY-MM-DD; logicals True/False; null empty.
QString csvText(QVariant const& value);

// Imports write: a read-only connection is refused before any work.
void refuseReadOnly(db::Database& db);

// Whether a row of the table has this value in the field.
bool rowExists(db::Database& db, QStringView table, QStringView field, QVariant const& value);

} // namespace orbalt::accounts
