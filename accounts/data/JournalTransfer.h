#pragma once
// The general journal to and from files. An import adds general vouchers from a CSV file or a
// workbook sheet (one row per line; rows with the same Gl_No form one voucher): every row is
// checked by the rules of the voucher window and the data module, the whole file is refused at
// its first bad row, and otherwise it is written through the data module in one transaction. An export
// writes every journal line as CSV, or the journal as the plain-text format of ledger-cli
// and hledger.

#include "import/CsvRows.h"

#include "db/Progress.h"
#include "store/ActiveContext.h"

#include <QTextStream>

namespace orbalt::accounts {

using import::ImportResult;
using import::TransferError;

// Columns a voucher file is written with; Gl_No, Gl_Date, GlTr_AccNo, GlTr_D and GlTr_C are
// required. An import also takes the columns of exportJournalCsv: GL_Count, Gltr_Date,
// Gltr_KindN and Gltr_KindD are filled by the engine and the data module and are not read
// from the file; Gl_Post posts the vouchers marked True.
QStringList const& voucherColumns();
// Columns of exportJournalCsv: the journal line's fields in physical order, then the
// voucher's Gl_Date, Gl_CostNo, Gl_Rem and Gl_Post.
QStringList const& journalColumns();

struct VoucherImportOptions {
    bool checkYear = true;   // "Check year": every date in the open year
    bool post = false;       // close every voucher as "Close Current Voucher" does
};

struct VoucherImportResult {
    int vouchers = 0;
    int lines = 0;
    int posted = 0;
};

// Adds the vouchers of the file to the open year of `books` (AccDB and ActiveYear). Throws
// TransferError for the first bad row, EngineError(ReadOnly) on a read-only connection, and
// db::Cancelled when `progress` is stopped (one step a voucher); nothing is written then.
VoucherImportResult importVouchers(store::ActiveBooks& books, import::RowSource& rows, VoucherImportOptions const& options,
                                   db::Progress& progress = db::noProgress());
VoucherImportResult importVouchers(store::ActiveBooks& books, QString const& csvText, VoucherImportOptions const& options,
                                   db::Progress& progress = db::noProgress());

// Every journal line in voucher and line order, written as the lines are read (memory does not
// grow with the journal).
void writeJournalCsv(db::Database& db, QTextStream& out);
QString exportJournalCsv(db::Database& db);
// One transaction per voucher with lines: date, status "*" when posted, the voucher number as
// code, Gl_Rem as description; a posting per line to the account number (debit positive).
void writeJournalLedger(db::Database& db, QTextStream& out);

} // namespace orbalt::accounts
