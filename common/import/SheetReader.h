#pragma once
// The rows of one sheet of a workbook (.xlsx) as an import reads them: each row a record whose
// line is the sheet's row number, each cell the text the user sees in it. A date cell gives
// YYYY-MM-DD (with THH:MM:SS when it holds a time), a number its decimals without rounding to
// the cell's format, a number stored as text its text, a logical True or False.

#include "RowReader.h"

namespace orbalt::import {

// Throws TransferError(0, …) when the workbook cannot be read or has no such sheet; an empty
// `sheet` is the first.
std::unique_ptr<RowSource> sheetSource(QString const& path, QString const& sheet);

} // namespace orbalt::import
