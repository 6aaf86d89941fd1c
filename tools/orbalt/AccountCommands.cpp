/*
 * Adds the account and costcentre commands, each with an import and an export subcommand, from one
 * table of kinds. It also writes an export either as text or as a workbook. Parsing fills one
 * shared Options and, through the chosen subcommand's callback, stores which of importFrom or
 * exportTo to run. The returned CommandSet reports whether one was chosen and runs it once the
 * caller has a Store. Import checks that the year may be written before opening it; export passes
 * the kind's CSV text to writeCsvOutput, which keeps it as text or turns it into typed cells.
 */
#include "AccountCommands.h"

#include "ChartTransfer.h"
#include "ImportFile.h"

#include "import/Csv.h"
#include "report/ReportError.h"
#include "report/Xlsx.h"
#include "store/WriteAccess.h"

#include <CLI/CLI.hpp>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <memory>

namespace orbalt::admin {

namespace {

using store::StoreError;

// Filled by whichever subcommand was parsed. One instance serves all four subcommands, since only
// one of them runs per call.
struct Options {
    int company = 0;
    std::string year;
    std::string file;
    std::string out;
    ImportFile input;
};

// One row per top-level command. Only the two functions differ between accounts and cost centres.
struct Kind {
    const char* command;
    const char* what;              // "accounts", "cost centres"
    import::ImportResult (*importFile)(db::Database&, import::RowSource&, db::Progress&);
    QString (*exportFile)(db::Database&);
};

const Kind kinds[] = {
    {"account", "accounts", accounts::importAccounts, accounts::exportAccounts},
    {"costcentre", "cost centres", accounts::importCostCentres, accounts::exportCostCentres},
};


// Refuses a year that may not be written before opening it. Each note of the result is printed
// before the summary, e.g. Imported 12 accounts into the year's alias.
void importFrom(Kind const& kind, store::Store& st, Options const& o, Io const& io)
{
    store::writableYear(st, o.company, QString::fromStdString(o.year));
    auto db = st.openYear(o.company, QString::fromStdString(o.year));
    o.input.run(io, [&](import::RowSource& rows, db::Progress& progress) {
        accounts::ImportResult const r = kind.importFile(*db, rows, progress);
        for (auto const& note : r.notes)
            io.out(QStringLiteral("note: ") + note);
        return ImportFile::Imported{r.rows, QStringLiteral("Imported %1 %2 into %3").arg(r.rows).arg(QString::fromLatin1(kind.what), db->alias())};
    });
}

void exportTo(Kind const& kind, store::Store& st, Options const& o, Io const& io)
{
    // The file may come as --out or as the positional FILE, but not both. With neither, the CSV
    // goes to the output.
    if (!o.file.empty() && !o.out.empty())
        throw StoreError(QStringLiteral("give the output file once: --out FILE or FILE"));
    auto db = st.openYear(o.company, QString::fromStdString(o.year));
    writeCsvOutput(o.out.empty() ? o.file : o.out, kind.exportFile(*db), QString::fromLatin1(kind.what), io);
}

} // namespace

void writeTextOutput(std::string const& path, QString const& text, Io const& io)
{
    if (path.empty()) {
        // Drops the last character, which by the header's contract is the line break the text ends
        // in.
        io.out(text.chopped(1));
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        throw store::StoreError(QStringLiteral("cannot write %1: %2").arg(f.fileName(), f.errorString()));
}

void writeCsvOutput(std::string const& path, QString const& csvText, QString const& title, Io const& io)
{
    QString const name = QString::fromStdString(path);
    // Only the .xlsx suffix, in any letter case, chooses a workbook. Every other name, and an
    // empty one, gets the text.
    if (!name.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        writeTextOutput(path, csvText, io);
        return;
    }
    // Cells typed as the CSV writes them: ISO dates, amounts with a decimal dot, whole numbers
    // without leading zeros (and few enough digits to stay exact); the rest is text.
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // At most 11 integer digits and 1 to 4 decimals, e.g. -1234.50. A leading zero is allowed only
    // as the whole integer part, as in 0.25.
    static const QRegularExpression amount(QStringLiteral("^-?(0|[1-9]\\d{0,10})\\.\\d{1,4}$"));
    // Up to 15 digits fit both a qint64 and a double exactly. A number with a leading zero, such
    // as 007, fails here and stays text.
    static const QRegularExpression whole(QStringLiteral("^-?(0|[1-9]\\d{0,14})$"));
    QList<import::CsvRecord> const records = import::parseCsv(csvText);
    // The first record is the header. With no records at all, the sheet has neither a header nor
    // rows.
    report::RowTable table{title, records.isEmpty() ? QStringList() : records.front().fields, {}};
    for (auto const& r : records.mid(1)) {
        QVariantList cells;
        for (auto const& text : r.fields) {
            // An empty field becomes an empty cell. A date must also be a real day: 2004-02-30
            // matches the pattern but fails the check and every later pattern, so it ends as text.
            if (text.isEmpty())
                cells << QVariant();
            else if (date.match(text).hasMatch() && QDate::fromString(text, Qt::ISODate).isValid())
                cells << QDate::fromString(text, Qt::ISODate);
            else if (amount.match(text).hasMatch())
                cells << QVariant::fromValue(*db::Money::parse(text));
            else if (whole.match(text).hasMatch())
                cells << text.toLongLong();
            else
                cells << text;
        }
        table.rows.push_back(cells);
    }
    try {
        // A report error is rethrown as a StoreError, so run prints its message with exit code 2
        // like any other refusal.
        report::writeRowTableXlsx(table, name);
    } catch (report::ReportError const& e) {
        throw store::StoreError(e.message());
    }
}

CommandSet addAccountCommands(CLI::App& app)
{
    // Both are shared with the callbacks and the returned CommandSet, all of which outlive this
    // call.
    auto options = std::make_shared<Options>();
    auto chosen = std::make_shared<std::function<void(store::Store&, Io const&)>>();
    for (auto const& kind : kinds) {
        auto* group = app.add_subcommand(kind.command, std::string("The ") + kind.what + " of a company-year as CSV files");
        group->require_subcommand(1);
        auto* imp = group->add_subcommand("import", std::string("Add the ") + kind.what + " of a CSV file or a workbook sheet (header "
                                                    "row of field names); one bad row refuses the whole file");
        auto* exp = group->add_subcommand("export", std::string("Write the ") + kind.what + " as UTF-8 CSV (to standard output without "
                                                    "--out), or as a workbook when the file name ends in .xlsx");
        for (auto* sub : {imp, exp}) {
            sub->add_option("--company", options->company, "Company number")->required();
            sub->add_option("--year", options->year, "Year, four digits")->required();
        }
        options->input.addOptions(*imp);
        exp->add_option("--out", options->out, "Output file");
        exp->add_option("FILE", options->file, "Output file, as --out");
        // A callback fires when its subcommand is parsed and only records the work; the work runs
        // later with the Store. kind refers into the namespace-scope kinds table.
        imp->callback([chosen, options, &kind] { *chosen = [options, &kind](store::Store& st, Io const& io) { importFrom(kind, st, *options, io); }; });
        exp->callback([chosen, options, &kind] { *chosen = [options, &kind](store::Store& st, Io const& io) { exportTo(kind, st, *options, io); }; });
    }
    // selected becomes true once any one of the four callbacks has run.
    return CommandSet{[chosen] { return bool(*chosen); }, [chosen](store::Store& st, Io const& io) { (*chosen)(st, io); }};
}

} // namespace orbalt::admin
