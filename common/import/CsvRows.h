#pragma once
// What every import and CSV export of the books shares: the refusal of a whole file at its
// first bad row, the rows of a file with a header of field names, and the text of a value.

#include "RowReader.h"
#include "TransferError.h"

#include "db/Database.h"
#include "db/Notifier.h"
#include "db/TableDef.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace orbalt::import {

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

// The rows of a file whose header (its first record) names columns among `allowed` (in any
// case; each once) and holds every `required` one, read one at a time as the file is read:
// empty rows are skipped, others must have a cell per column. Throws TransferError.
class CsvRows {
public:
    CsvRows(RowSource& source, QStringList const& allowed, QStringList const& required);
    QStringList const& columns() const { return m_columns; }
    // The next row; false at the end of the file.
    bool next(CsvRow& row);

private:
    RowSource& m_source;
    QStringList m_columns;
};

// Every row of a text at once, for small files held in memory.
QList<CsvRow> readCsvRows(QString const& text, QStringList const& allowed, QStringList const& required);

// The value of a field for the engine: the cell, or the field's default for an empty or
// missing cell. Dates are YYYY-MM-DD, logicals True/False, amounts with a dot for decimals
// (commas only between groups of three digits). Throws TransferError for what does not fit.
QVariant csvFieldValue(CsvRow const& row, db::FieldDef const& field);

// A value as the exports write it: amounts with three decimals and the fourth when there is
// one, so that they read back exactly; dates YYYY-MM-DD; logicals True/False; null empty.
QString csvText(QVariant const& value);

// What the data module's rules said last: an import reports it with the refused row. A
// question is answered No, so an import never does what a person would have to confirm.
class LastMessage : public db::Notifier {
public:
    QString text;
    void inform(QString const& t, QString const& = {}) override { text = t; }
    void warn(QString const& t, QString const& = {}) override { text = t; }
    void error(QString const& t, QString const& = {}) override { text = t; }
    bool ask(QString const& t, QString const& = {}) override
    {
        text = t;
        return false;
    }
    void recordLocked() override;
};

// Imports write: a read-only connection is refused before any work.
void refuseReadOnly(db::Database& db);

// Whether a row of the table has this value in the field.
bool rowExists(db::Database& db, QStringView table, QStringView field, QVariant const& value);

} // namespace orbalt::import
