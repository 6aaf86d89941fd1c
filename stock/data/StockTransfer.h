#pragma once
// Stock data to and from files (CSV or a workbook sheet), through the stock data module as the
// windows write it. Every import names the first bad row of its file (TransferError) as soon
// as it is read, and writes every row in one transaction of the year's database: all or nothing. A stop (db::Cancelled
// from the progress) rolls it back.

#include "import/CsvRows.h"
#include "StockDM.h"

#include "db/Notifier.h"
#include "db/Progress.h"
#include "store/ActiveContext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace orbalt::stock {

using import::LastMessage;

// The stock data module over a year that takes changes (store::writableYear refuses the others),
// with a notifier that keeps what its rules said.
class StockBooks {
    store::YearRow m_row;
    store::ActiveBooks m_books;   // made before the data module, which goes first

public:
    StockBooks(store::Store& st, int company, QString const& year);
    ~StockBooks();
    QString alias() const { return m_row.alias; }

    LastMessage said;
    std::unique_ptr<TAccDM> dm;
};

// The master tables an import takes, by the name the command line gives them.
struct StockTable {
    QString name;      // "Stores", "Vendors", …
    QString table;     // "StoreData", "Vendors", …
    db::Dataset TAccDM::*dataset;   // the data module's dataset over it
};
QList<StockTable> const& stockTables();
StockTable const* findStockTable(QString const& name);

// Adds the rows of a file with a header of field names to one master table, each row through
// the data module's dataset of that table (an empty cell leaves the value of a new row).
// Returns the number of rows.
int importStockTable(TAccDM& dm, LastMessage& said, StockTable const& table, import::RowSource& rows,
                     db::Progress& progress = db::noProgress());
int importStockTable(TAccDM& dm, LastMessage& said, StockTable const& table, QString const& csvText,
                     db::Progress& progress = db::noProgress());

// The columns of a transaction file: the transaction's by their Orders names, the line's by
// their Items names after "Items.".
QStringList const& transactionColumns();

struct TransactionImportResult {
    int transactions = 0;
    int lines = 0;
};

// Adds the transactions of a file, one row per line; rows with the same OrderNo and Kind form
// one transaction. Each transaction is entered as in the transaction window: the header, then
// every line (the stock rows move by the rules), then the header's amounts. The stock check is
// not asked. `lineWritten`, when given, is called after each line with the number written so far.
TransactionImportResult importStockTransactions(TAccDM& dm, LastMessage& said, import::RowSource& rows,
                                                std::function<void(int)> const& lineWritten = {},
                                                db::Progress& progress = db::noProgress());
TransactionImportResult importStockTransactions(TAccDM& dm, LastMessage& said, QString const& csvText,
                                                std::function<void(int)> const& lineWritten = {},
                                                db::Progress& progress = db::noProgress());

// The stock rows as CSV in key order (StoreN, PartNo, VendorNo).
QStringList const& stockRowColumns();
QString exportStockRows(db::Database& db);

} // namespace orbalt::stock
