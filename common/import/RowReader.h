#pragma once
// The rows of a file to import, read as a stream: a CSV text in a named encoding (or the one its
// byte-order mark gives), or a sheet of a workbook (.xlsx). Each record carries the line where
// it starts (a sheet's row number), so that a refusal names it. Text that does not decode, a
// line or a value beyond the limits and a broken quote are refused at their line, never
// replaced; memory stays bounded by the limits whatever the size of the file.

#include "Csv.h"
#include "TransferError.h"

#include <QIODevice>
#include <QString>
#include <memory>

namespace orbalt::import {

struct ReadOptions {
    QString encoding;   // as the converters name it ("windows-1256", "utf-16"); empty: UTF-8, or what a BOM says
    QString sheet;      // a workbook's sheet by name; empty: the first
};

inline constexpr qsizetype MaxLineBytes = qsizetype(1) << 20;   // one line of a CSV file
inline constexpr qsizetype MaxValueChars = 32767;               // one value, as spreadsheets bound a cell

class RowSource {
public:
    virtual ~RowSource() = default;
    // The next record; false at the end. Throws TransferError.
    virtual bool next(CsvRecord& record) = 0;
    // Whether a record may end before its last columns (a sheet stores no blank cells).
    virtual bool ragged() const { return false; }
};

// CSV from an open device (not owned). Throws TransferError(0, …) for an encoding the
// converters do not know or whose text is not ASCII-compatible (UTF-16 aside).
std::unique_ptr<RowSource> csvSource(QIODevice& device, QString const& encoding = {});
// CSV text held in memory (generated data, tests).
std::unique_ptr<RowSource> csvSource(QString const& text);
// A file: a workbook when it is a zip archive (as .xlsx files are), CSV otherwise. Throws
// TransferError(0, …) when it cannot be opened or has no such sheet.
std::unique_ptr<RowSource> openRows(QString const& path, ReadOptions const& options = {});

} // namespace orbalt::import
