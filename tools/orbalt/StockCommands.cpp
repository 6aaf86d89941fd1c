/*
 * Carries out the `orbalt stock` subcommands: importing master tables and transactions, invoicing,
 * posting and unlocking a transaction, writing out the stock rows, checking the year and closing
 * it. addStockCommands registers every subcommand on one shared Options, whose fields CLI11 fills
 * while parsing. The callback of the subcommand that ran stores a closure in `chosen`, and the
 * returned CommandSet later runs that closure with the store. The changing commands build a
 * CommandBooks over the year and select the transaction with chooseOrder where one is needed. They
 * turn a refusal by the data module's rules into a StoreError that carries what the rules said.
 */
#include "StockCommands.h"

#include "ClosingCommands.h"
#include "ImportFile.h"
#include "StockCheck.h"
#include "StockClosing.h"
#include "StockDM.h"
#include "StockTransfer.h"

#include "db/WriteTransaction.h"

#include <CLI/CLI.hpp>
#include <QFile>
#include <memory>

namespace orbalt::admin {

namespace {

using store::StoreError;

// Filled in place by the parser; one instance serves every subcommand, so a field keeps its
// default unless the subcommand that ran has that option.
struct Options {
    int company = 0;
    std::string year;
    std::string table;
    std::string kind;
    // A double because OrderNo is located as a number; the option checks on --no keep it finite
    // and positive.
    double no = 0;
    std::string date;
    std::string out;
    ImportFile input;
};

// The stock data module over the year of the command.
class CommandBooks : public stock::StockBooks {
public:
    CommandBooks(store::Store& st, Options const& o) : stock::StockBooks(st, o.company, QString::fromStdString(o.year)) {}

    // Makes the transaction of the command current; refuses one that does not exist.
    QString chooseOrder(Options const& o)
    {
        QString const kind = QString::fromStdString(o.kind);
        // The kind is made current before Orders is opened and searched.
        dm->setCurrentKind(kind);
        // The name used in messages: kind "Sales" and number 12 give "Sales 12", since the
        // shortest form drops the fraction.
        QString const name = kind + u' ' + QString::number(o.no, 'f', QLocale::FloatingPointShortest);
        // Orders is opened only when it is inactive, so a dataset that is already open is reused
        // as it is.
        if (!dm->Orders.isActive())
            dm->Orders.open();
        // A failed lookup throws, so a caller that gets a name back can read Orders knowing that
        // its current row is that transaction.
        if (!dm->Orders.locate({QStringLiteral("OrderNo")}, {o.no}))
            throw StoreError(QStringLiteral("there is no transaction %1 in %2").arg(name, alias()));
        return name;
    }

    // What the rules said when they refused, or `fallback` when they said nothing.
    [[noreturn]] void refused(QString const& name, QString const& fallback)
    {
        // said.text is the last message the rules sent to the notifier; when they sent none, the
        // caller's fallback is shown instead.
        throw StoreError(QStringLiteral("%1: %2; nothing was changed").arg(name, said.text.isEmpty() ? fallback : said.text));
    }
};

// An import waits this long for another program writing to the year (another import) to end.
constexpr qint64 ImportPatienceMs = 30 * 60 * 1000;

// Imports one master table inside a write transaction of the year; the option check has already
// restricted the table name to the names of stockTables.
void importTable(store::Store& st, Options const& o, Io const& io)
{
    stock::StockTable const* t = stock::findStockTable(QString::fromStdString(o.table));
    CommandBooks books(st, o);
    // run reads the input and calls the lambda with its rows and a progress; the Imported value
    // the lambda returns gives the count and the message.
    o.input.run(io, [&](import::RowSource& rows, db::Progress& progress) {
        // Waits up to ImportPatienceMs (30 × 60 × 1000 = 1,800,000 ms) for another writer, and
        // says on stderr when it has to wait.
        db::WriteTransaction tx(books.dm->AccDB(), ImportPatienceMs, [&] {
            io.err(QStringLiteral("another program is writing to %1; waiting for it to finish").arg(books.alias()));
        });
        int const n = stock::importStockTable(*books.dm, books.said, *t, rows, progress);
        // Commit comes only after every row has gone in; an exception from the import leaves this
        // scope before this line, so those rows are never committed.
        tx.commit();
        return ImportFile::Imported{n, QStringLiteral("Imported %1 rows into %2 of %3").arg(n).arg(t->table, books.alias())};
    });
}

// Handles the transaction as importTable does; the empty `{}` passes no per-line callback.
void importTransactions(store::Store& st, Options const& o, Io const& io)
{
    CommandBooks books(st, o);
    o.input.run(io, [&](import::RowSource& rows, db::Progress& progress) {
        db::WriteTransaction tx(books.dm->AccDB(), ImportPatienceMs, [&] {
            io.err(QStringLiteral("another program is writing to %1; waiting for it to finish").arg(books.alias()));
        });
        auto const r = stock::importStockTransactions(*books.dm, books.said, rows, {}, progress);
        tx.commit();
        // The line count, not the transaction count, is the number given back to ImportFile.
        return ImportFile::Imported{r.lines, QStringLiteral("Imported %1 transactions with %2 lines into %3")
                                                 .arg(r.transactions).arg(r.lines).arg(books.alias())};
    });
}

void invoice(store::Store& st, Options const& o, Io const& io)
{
    QDate date;
    // The date is optional; an empty --date leaves it to the transaction's SaleDate below.
    if (!o.date.empty()) {
        date = QDate::fromString(QString::fromStdString(o.date), Qt::ISODate);
        // Both tests must pass: fromString must accept the text, and the text must be exactly ten
        // characters, the length of YYYY-MM-DD.
        if (!date.isValid() || o.date.size() != 10)
            throw StoreError(QStringLiteral("--date: \"%1\" is not a date (YYYY-MM-DD)").arg(QString::fromStdString(o.date)));
    }
    CommandBooks books(st, o);
    QString const name = books.chooseOrder(o);
    auto& orders = books.dm->Orders;
    // A non-null ShipDate marks an invoice already made, so a second invoice is refused before
    // anything is asked of the data module.
    if (!orders.isNull(u"ShipDate"))
        throw StoreError(QStringLiteral("%1 has its invoice already, dated %2").arg(name, orders.asDate(u"ShipDate").toString(Qt::ISODate)));
    // The invoice-date dialog offers the transaction's date.
    if (!date.isValid())
        date = orders.asDate(u"SaleDate");
    // Reached when neither --date nor SaleDate gave a valid date.
    if (!date.isValid())
        throw StoreError(QStringLiteral("%1 has no date: give the invoice date with --date").arg(name));
    // A false result means the rules refused; refused throws, so the success line is printed only
    // after an invoice was made.
    if (!books.dm->createInvoice(date))
        books.refused(name, QStringLiteral("the invoice was refused"));
    io.out(QStringLiteral("Invoiced %1 with date %2").arg(name, date.toString(Qt::ISODate)));
}

void post(store::Store& st, Options const& o, Io const& io)
{
    CommandBooks books(st, o);
    QString const name = books.chooseOrder(o);
    // "Post to Accounts" is offered as the window offers it.
    stock::OrderControls const c = books.dm->orderControls();
    // The posted test comes first, so a transaction that is already posted gets the unlock hint
    // rather than the general refusal.
    if (c.posted)
        throw StoreError(QStringLiteral("%1 is posted already (%2); unlock it to post it again").arg(name, c.postedLabel));
    if (!c.postEnabled) {
        // Only Sales and Purchase need an invoice before posting, so only for those kinds is a
        // disabled post explained by a missing invoice.
        bool const needsInvoice = o.kind == "Sales" || o.kind == "Purchase";
        throw StoreError(needsInvoice ? QStringLiteral("%1 has no invoice yet: create it first").arg(name)
                                      : QStringLiteral("%1 cannot be posted").arg(name));
    }
    // An empty result means the rules refused the posting; otherwise it carries the two voucher
    // numbers.
    auto const vouchers = books.dm->postToAccounts();
    if (!vouchers)
        books.refused(name, QStringLiteral("the posting was refused"));
    // A voucher number of 0 is printed as "none".
    auto const number = [](qint64 no) { return no ? QString::number(no) : QStringLiteral("none"); };
    io.out(QStringLiteral("Posted %1: amount voucher %2, cost voucher %3").arg(name, number(vouchers->glNo), number(vouchers->glNo2)));
}

void unlock(store::Store& st, Options const& o, Io const& io)
{
    CommandBooks books(st, o);
    QString const name = books.chooseOrder(o);
    // The environment variable takes precedence; the prompt is used only when the variable is
    // empty and the Io has a password reader.
    QString typed = qEnvironmentVariable("ORBALT_SUPERVISOR_PASSWORD");
    if (typed.isEmpty() && io.askPassword)
        typed = io.askPassword(QStringLiteral("Supervisor password: "));
    if (typed.isEmpty())
        throw StoreError(QStringLiteral("no supervisor password given (set ORBALT_SUPERVISOR_PASSWORD or type it at the prompt)"));
    // The password is checked before unlockPost runs, so a wrong password changes nothing.
    if (!books.dm->unlocksPosting(typed))
        throw StoreError(QStringLiteral("wrong supervisor password; nothing was changed"));
    if (!books.dm->unlockPost())
        books.refused(name, QStringLiteral("the unlocking was refused"));
    io.out(QStringLiteral("Unlocked %1; its vouchers stay in the journal").arg(name));
}

// Reads through the year's database directly, without a data module, since it only writes rows
// out.
void exportRows(store::Store& st, Options const& o, Io const& io)
{
    auto db = st.openYear(o.company, QString::fromStdString(o.year));
    writeCsvOutput(o.out, stock::exportStockRows(*db), QStringLiteral("Parts"), io);
}

// The counters and totals against their lines; any difference ends with status 1.
void checkStock(store::Store& st, Options const& o, Io const& io)
{
    auto db = st.openYear(o.company, QString::fromStdString(o.year));
    auto const found = stock::StockCheck::run(*db);
    for (auto const& line : found.lines())
        io.out(line);
    // The found lines are printed before this test, so they appear in either case; a difference
    // throws an engine error instead of printing the summary as a normal line.
    if (!found.clean())
        throw db::EngineError(db::ErrorCode::General, found.summary() + QStringLiteral("; 'orbalt maintain rebuild' offers to set them"));
    io.out(found.summary());
}

// "Transfer Stock Data" of a year into the next one.
void closeStock(store::Store& st, Options const& o, Io const& io)
{
    stock::StockClosing closing(st, o.company, QString::fromStdString(o.year));
    io.out(QStringLiteral("Transfer Stock Data of year %1 of company %2 into %3 (alias %4)")
               .arg(closing.year()).arg(o.company).arg(closing.nextYear(), closing.nextAlias()));
    stock::StockClosingHooks hooks;
    // Called as each table is carried, with its place in the count, for example "Carried Vendors
    // (2 of 6)".
    hooks.tableCarried = [&](QString const& table, int done, int total) {
        io.out(QStringLiteral("Carried %1 (%2 of %3)").arg(table).arg(done).arg(total));
    };
    // Each named checkpoint is passed, together with ORBALT_STOCK_CLOSING_PAUSE_AT, to
    // pauseIfAsked.
    hooks.checkpoint = [&](QString const& point) { pauseIfAsked("ORBALT_STOCK_CLOSING_PAUSE_AT", point, io); };
    auto const r = closing.run(hooks);
    // yearCreated tells whether this run made the next year or found it already there and reused
    // it.
    io.out(QStringLiteral("%1 rows carried into %2 (%3); %4 stock rows start with their counted quantity")
               .arg(r.rows)
               .arg(closing.nextYear(), r.yearCreated ? QStringLiteral("created") : QStringLiteral("existing year reused"))
               .arg(r.stockRows));
    io.out(QStringLiteral("The next start of the program opens %1.").arg(closing.nextYear()));
    io.out(stock::StockClosing::restartMessage());
}

} // namespace

CommandSet addStockCommands(CLI::App& app)
{
    // The shared pointers keep Options and the chosen closure alive inside the callbacks after
    // this function returns.
    auto o = std::make_shared<Options>();
    auto chosen = std::make_shared<std::function<void(store::Store&, Io const&)>>();
    // Gives a subcommand --company and --year, and a callback that, when CLI11 runs that
    // subcommand, stores a closure calling `command` with the parsed Options.
    auto choose = [chosen, o](CLI::App* sub, void (*command)(store::Store&, Options const&, Io const&)) {
        sub->add_option("--company", o->company, "Company number")->required();
        sub->add_option("--year", o->year, "Year, four digits")->required();
        sub->callback([chosen, o, command] { *chosen = [o, command](store::Store& st, Io const& io) { command(st, *o, io); }; });
    };

    auto* stockCmd = app.add_subcommand("stock", "Stock control data of a company-year");
    // Exactly one stock subcommand must be given; `transaction` makes the same demand for its own
    // subcommands below.
    stockCmd->require_subcommand(1);

    std::vector<std::string> tables;
    // The --table choices come from stockTables, so any name that IsMember accepts is one that
    // findStockTable knows.
    for (auto const& t : stock::stockTables())
        tables.push_back(t.name.toStdString());
    auto* imp = stockCmd->add_subcommand("import", "Add master data from a CSV file or a workbook sheet (header row of field names) "
                                                   "through the stock program's rules; one bad row refuses the whole file");
    imp->add_option("--table", o->table, "Stores, Vendors, MItems, Parts, Customer or Employee")->required()->check(CLI::IsMember(tables));
    o->input.addOptions(*imp);
    choose(imp, importTable);

    auto* transaction = stockCmd->add_subcommand("transaction", "Stock transactions");
    transaction->require_subcommand(1);
    auto* timp = transaction->add_subcommand(
        "import", "Add stock transactions from a CSV file or a workbook sheet with the columns " + stock::transactionColumns().join(u',').toStdString()
                      + " (one row per line; rows with the same OrderNo and Kind form one transaction); one bad row refuses the whole file");
    o->input.addOptions(*timp);
    choose(timp, importTransactions);

    std::vector<std::string> postable;
    // Every kind except Reserved may be posted or unlocked.
    for (auto const& k : stock::allKinds())
        if (k != stock::kinds::Reserved)
            postable.push_back(k.toStdString());
    auto* inv = stockCmd->add_subcommand("invoice", "Create the invoice of a sale or a purchase: its quantities move from OnOrder to OnHand");
    inv->add_option("--kind", o->kind, "Sales or Purchase")->required()->check(CLI::IsMember({"Sales", "Purchase"}));
    inv->add_option("--date", o->date, "Invoice date, YYYY-MM-DD (default: the transaction's date)");
    auto* postCmd = stockCmd->add_subcommand("post", "Post a transaction to the general journal (\"Post to Accounts\")");
    auto* unl = stockCmd->add_subcommand("unlock", "Clear the posted mark of a transaction (\"UnLock Post\"); the supervisor password "
                                                   "comes from ORBALT_SUPERVISOR_PASSWORD or is asked without echo");
    for (auto* sub : {postCmd, unl})
        sub->add_option("--kind", o->kind, "Transaction kind")->required()->check(CLI::IsMember(postable));
    // --no is registered on each of the three commands, and all three write the same field.
    for (auto* sub : {inv, postCmd, unl})
        sub->add_option("--no", o->no, "Transaction number (OrderNo)")->required()->check(finiteNumber())->check(CLI::PositiveNumber);
    choose(inv, invoice);
    choose(postCmd, post);
    choose(unl, unlock);

    auto* rows = stockCmd->add_subcommand("rows", "Write the stock rows as UTF-8 CSV with the columns "
                                                  + stock::stockRowColumns().join(u',').toStdString() + ", in key order (to standard output without --out)");
    rows->add_option("--out", o->out, "Output file");
    choose(rows, exportRows);

    auto* close = stockCmd->add_subcommand("close", "Transfer Stock Data: carry the stock master tables into the next year (made "
                                                    "when missing) and start every stock row there with its counted quantity "
                                                    "(C_OnHand, rounded half to even); the next start opens the new year");
    choose(close, closeStock);

    auto* check = stockCmd->add_subcommand("check", "Recompute every stock row's OnHand and OnOrder from its InitQ and the lines, "
                                                    "and every transaction's totals, and list what differs from what is stored "
                                                    "(status 1 when anything does)");
    choose(check, checkStock);

    // The first function says whether a stock subcommand was parsed (chosen holds a closure); the
    // second runs that closure.
    return CommandSet{[chosen] { return bool(*chosen); }, [chosen](store::Store& st, Io const& io) { (*chosen)(st, io); }};
}

} // namespace orbalt::admin
