#pragma once
// Stock data to and from CSV files, through the stock data module as the windows write it.
// Every import checks the whole file first and names its first bad row (TransferError), then
// writes every row in one transaction of the year's database: all or nothing. A stop (db::Cancelled
// from the progress) rolls it back.

#include "CsvRows.h"
#include "StockDM.h"

#include "db/Notifier.h"
#include "db/Progress.h"
#include "store/ActiveContext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace orbalt::admin {

// What the data module's rules said last: a command reports it with the refused row. A
// question is answered No, so a command never does what a person would have to confirm.
class LastMessage : public db::Notifier {
public:
    QString text;
    void inform(QString const& text, QString const& caption = {}) override;
    void warn(QString const& text, QString const& caption = {}) override;
    void error(QString const& text, QString const& caption = {}) override;
    bool ask(QString const& text, QString const& caption = {}) override;
    void recordLocked() override;
};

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
    std::unique_ptr<stock::TAccDM> dm;
};

// The master tables an import takes, by the name the command line gives them.
struct StockTable {
    QString name;      // "Stores", "Vendors", …
    QString table;     // "StoreData", "Vendors", …
    db::Dataset stock::TAccDM::*dataset;   // the data module's dataset over it
};
QList<StockTable> const& stockTables();
StockTable const* findStockTable(QString const& name);

// Adds the rows of a file with a header of field names to one master table, each row through
// the data module's dataset of that table (an empty cell leaves the value of a new row).
// Returns the number of rows.
int importStockTable(stock::TAccDM& dm, LastMessage& said, StockTable const& table, QString const& csvText,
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
TransactionImportResult importStockTransactions(stock::TAccDM& dm, LastMessage& said, QString const& csvText,
                                                std::function<void(int)> const& lineWritten = {},
                                                db::Progress& progress = db::noProgress());

// The stock rows as CSV in key order (StoreN, PartNo, VendorNo).
QStringList const& stockRowColumns();
QString exportStockRows(db::Database& db);

} // namespace orbalt::admin
