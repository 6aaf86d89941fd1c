/*
 * Adds voucher import and journal export, which share one Options. Each callback stores a function
 * in chosen, and the returned CommandSet calls it. The import sets the company, year and alias on
 * an ActiveBooks context, opens its AccDB and feeds the file's rows to accounts::importVouchers
 * through ImportFile::run. The export opens the year and writes the journal as CSV or in the
 * ledger format.
 */
#include "JournalCommands.h"

#include "ImportFile.h"
#include "JournalTransfer.h"
#include "ReportCommands.h"

#include "store/ActiveContext.h"
#include "store/WriteAccess.h"

#include <CLI/CLI.hpp>
#include <QFile>
#include <memory>

namespace orbalt::admin {

namespace {

using store::StoreError;

struct Options {
    int company = 0;
    std::string year;
    bool post = false;
    bool noCheckYear = false;
    std::string format;
    std::string out;
    ImportFile input;
};

void importVoucherFile(store::Store& st, Options const& o, Io const& io)
{
    QString const year = QString::fromStdString(o.year);
    // row.alias names the books for the context, for AccDB and in the result line.
    store::YearRow const row = store::writableYear(st, o.company, year);
    st.registerAllAliases();
    store::ActiveBooks books(st, st.master().session());
    auto& ctx = books.context();
    ctx.ActiveCompNo = o.company;
    ctx.ActiveYear = year;
    ctx.ActiveAlias = row.alias;
    books.AccDB().setAlias(row.alias);
    books.AccDB().open();
    o.input.run(io, [&](import::RowSource& rows, db::Progress& progress) {
        // The year check is on unless --no-check-year is given. The line count decides whether
        // ImportFile shows this message or the nothing-imported line.
        auto const r = accounts::importVouchers(books, rows, {!o.noCheckYear, o.post}, progress);
        return ImportFile::Imported{r.lines, QStringLiteral("Imported %1 vouchers with %2 lines into %3 (%4 posted)")
                                                 .arg(r.vouchers).arg(r.lines).arg(row.alias).arg(r.posted)};
    });
}

void exportJournal(store::Store& st, Options const& o, Io const& io)
{
    auto db = st.openYear(o.company, QString::fromStdString(o.year));
    // A workbook is made whole; text is written as the lines are read.
    if (o.format == "csv" && QString::fromStdString(o.out).endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        writeCsvOutput(o.out, accounts::exportJournalCsv(*db), QStringLiteral("Journal"), io);
    else if (o.format == "ledger")
        writeCsv(o.out, io, [&](QTextStream& s) { accounts::writeJournalLedger(*db, s); });
    else
        writeCsv(o.out, io, [&](QTextStream& s) { accounts::writeJournalCsv(*db, s); });
}

} // namespace

CommandSet addJournalCommands(CLI::App& app)
{
    auto o = std::make_shared<Options>();
    auto chosen = std::make_shared<std::function<void(store::Store&, Io const&)>>();

    auto* voucher = app.add_subcommand("voucher", "General vouchers of a company-year");
    // A bare voucher or journal is refused; exactly one of their subcommands must follow.
    voucher->require_subcommand(1);
    auto* imp = voucher->add_subcommand(
        "import", "Add general vouchers from a CSV file or a workbook sheet with the columns " + accounts::voucherColumns().join(u',').toStdString()
                      + " (one row per line; rows with the same Gl_No form one voucher); one bad row refuses the whole file");
    imp->add_flag("--post", o->post, "Close every voucher as \"Close Current Voucher\" does");
    imp->add_flag("--no-check-year", o->noCheckYear, "Accept dates outside the year (\"Check year\" unticked)");
    o->input.addOptions(*imp);

    auto* journal = app.add_subcommand("journal", "The general journal of a company-year");
    journal->require_subcommand(1);
    auto* exp = journal->add_subcommand("export", "Write every journal line as CSV, or the journal in the plain-text format of "
                                                  "ledger-cli and hledger (to standard output without --out)");
    exp->add_option("--format", o->format, "csv or ledger")->required()->check(CLI::IsMember({"csv", "ledger"}));
    exp->add_option("--out", o->out, "Output file");

    // Both subcommands write --company and --year into the same fields.
    for (auto* sub : {imp, exp}) {
        sub->add_option("--company", o->company, "Company number")->required();
        sub->add_option("--year", o->year, "Year, four digits")->required();
    }
    imp->callback([chosen, o] { *chosen = [o](store::Store& st, Io const& io) { importVoucherFile(st, *o, io); }; });
    exp->callback([chosen, o] { *chosen = [o](store::Store& st, Io const& io) { exportJournal(st, *o, io); }; });
    // Selected once a callback has stored a function.
    return CommandSet{[chosen] { return bool(*chosen); }, [chosen](store::Store& st, Io const& io) { (*chosen)(st, io); }};
}

} // namespace orbalt::admin
