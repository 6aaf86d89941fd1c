/*
 * Adds `report custom`, which lists a program's saved SQL reports, saves a .sql file as a new
 * report, or runs a saved report on a company-year and writes its rows as CSV, XLSX or PDF. The
 * returned CommandSet wraps the existing report commands: it counts as selected when they or this
 * subcommand were parsed, and runs this one only when it was. runCustom first adopts file-only
 * reports into the register on a writable store, then dispatches on --list, --save or the
 * positional name. It turns file, report and engine errors into StoreError, except an invalid
 * password.
 */
#include "CustomReportCommands.h"

#include "ReportCommands.h"   // writeCsv, writePdf, outPath

#include "builder/GridReport.h"
#include "builder/ReportRegister.h"
#include "builder/SavedRun.h"
#include "builder/Summary.h"

#include "report/PdfOutput.h"
#include "store/WriteAccess.h"

#include <CLI/CLI.hpp>
#include <QFile>
#include <QSaveFile>

namespace orbalt::admin {

namespace {

using store::StoreError;

// Defaults here are what the command uses when an option is absent: accounts register, CSV output,
// English layout.
struct Options {
    bool list = false;
    int company = 0;
    std::string year;
    std::string program = "accounts";
    std::string save;
    std::string title;
    std::vector<std::string> positional;
    std::string format = "csv";
    std::string out;
    std::string lang = "en";
};

QString registerTable(Options const& o)
{
    // "stock" picks the stock register table; every other value, which the option check limits to
    // "accounts", picks the accounts one.
    return o.program == "stock" ? QStringLiteral("SRprts") : QStringLiteral("Rprts");
}

QString csvField(QString const& text)
{
    // Quoting is needed only for a comma, a double quote, CR or LF. For example a"b,c becomes
    // "a""b,c": the text is wrapped in quotes and each inner quote is doubled.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The year the report runs on; refuses a company or year the store does not have.
QString yearAlias(store::Store& st, Options const& o)
{
    // A non-positive company or an empty year is refused before the store is asked anything.
    if (o.company <= 0 || o.year.empty())
        throw StoreError(QStringLiteral("give --company and --year"));
    QString const year = QString::fromStdString(o.year);
    auto const years = st.years(o.company);
    auto y = std::find_if(years.begin(), years.end(), [&](store::YearRow const& r) { return r.year == year; });
    if (y == years.end())
        throw StoreError(QStringLiteral("company %1 has no year %2").arg(o.company).arg(year));
    // Reached only once the year is known to exist, so an unknown year fails without registering
    // aliases.
    st.registerAllAliases();
    return y->alias;
}

void saveReport(store::Store& st, Options const& o, Io const& io)
{
    if (o.positional.size() != 1)
        throw StoreError(QStringLiteral("--save NAME needs the .sql file to read"));
    // Called only to refuse an unknown company or year; the alias it returns is not needed for
    // saving.
    yearAlias(st, o);
    if (st.master().rights() != db::Rights::Full)
        throw StoreError(QStringLiteral("Saving a report needs full rights: this password is read-only"));
    QString const file = QString::fromStdString(o.positional.front());
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("cannot read %1: %2").arg(file, f.errorString()));
    builder::SavedReport report;
    // CRLF becomes LF and the text is trimmed, so a file holding only blank lines counts as
    // holding no SQL.
    report.sql = QString::fromUtf8(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
    if (report.sql.isEmpty())
        throw StoreError(QStringLiteral("%1 holds no SQL").arg(file));
    report.options = builder::ReportOptions{QString::fromStdString(o.title)};
    report.summary = builder::Summary{};
    report.databaseIndex = 1;   // the year
    QString const base = builder::reportBase(QString::fromStdString(o.save));
    builder::ReportRegister reg(st.master(), registerTable(o));
    // The register keeps the report for every workstation; the files are this one's copy.
    try {
        // The callback writes this workstation's copy into the report folder; a full register
        // raises RegisterFull, which becomes the refusal message below.
        reg.save(base, report, true, [&] { builder::reportFolder(st).save(base, report); });
    } catch (builder::RegisterFull const&) {
        throw StoreError(QStringLiteral("You have reached maximum count of custom reports 20 ,please remove some reports to proceed"));
    }
    io.out(QStringLiteral("Saved report %1 in %2").arg(base, builder::reportFolder(st).dir()));
}

QString csvLine(QVariantList const& row)
{
    QStringList cells;
    cells.reserve(row.size());
    for (auto const& v : row)
        cells << csvField(builder::displayText(v));
    return cells.join(u',');
}

// The rows as CSV as they arrive: to standard output, or to the file, which appears whole
// only when the last row is written.
void writeCsvRows(builder::RowSource& rows, std::string const& out, Io const& io)
{
    QStringList header;
    for (auto const& c : rows.columns())
        header << csvField(c);
    // Without --out, the header and then each row go through io.out as separate lines, so nothing
    // is buffered.
    if (out.empty()) {
        io.out(header.join(u','));
        while (QVariantList const* row = rows.next())
            io.out(csvLine(*row));
        return;
    }
    QSaveFile f(QString::fromStdString(out));
    if (!f.open(QIODevice::WriteOnly))
        throw StoreError(QStringLiteral("cannot write %1: %2").arg(f.fileName(), f.errorString()));
    // Rows are gathered into one UTF-8 buffer and written once it reaches 1 << 20 = 1,048,576
    // bytes; a short write throws at once.
    QByteArray chunk = header.join(u',').toUtf8() + '\n';
    auto flush = [&] {
        if (f.write(chunk) != chunk.size())
            throw StoreError(QStringLiteral("cannot write %1: %2").arg(f.fileName(), f.errorString()));
        chunk.clear();
    };
    while (QVariantList const* row = rows.next()) {
        chunk += csvLine(*row).toUtf8();
        chunk += '\n';
        if (chunk.size() >= (1 << 20))
            flush();
    }
    // Writes whatever is left, which is the header alone when there were no rows.
    flush();
    // Only a successful commit replaces the target; a throw before it leaves any existing file as
    // it was.
    if (!f.commit())
        throw StoreError(QStringLiteral("cannot write %1: %2").arg(f.fileName(), f.errorString()));
}

void runSaved(store::Store& st, Options const& o, Io const& io)
{
    if (o.positional.size() != 1)
        throw StoreError(QStringLiteral("name the report to run (see --list)"));
    QString const name = QString::fromStdString(o.positional.front());
    QString const base = builder::reportBase(name);
    builder::ReportRegister reg(st.master(), registerTable(o));
    builder::SavedReport const report = builder::loadReport(reg, builder::reportFolder(st), base);
    QStringList const aliases = builder::databaseAliases(yearAlias(st, o));
    // A report without a stored index runs on index 1. The index must fall inside the alias list:
    // with three aliases, 0 to 2 pass and 3 is refused.
    int const index = report.databaseIndex.value_or(1);
    if (index < 0 || index >= aliases.size())
        throw StoreError(QStringLiteral("report %1 names database %2, which is not in the list").arg(base).arg(index));
    QString const alias = aliases[index];

    builder::QueryGuard guard(st.master().session(), st.aliases());
    guard.applySettings(st.settings());
    // Whether writes are allowed comes from the store's rights and the chosen alias, although the
    // statement below is started as a Select in any case.
    guard.open(alias, builder::writesAllowed(st, st.master().rights(), alias));
    // A saved report is a Select: whatever its text says, it changes nothing. Its rows go from
    // the engine to the output a batch at a time: memory stays flat however many there are.
    guard.start(report.sql, builder::QueryType::Select);
    builder::RunRows rows(guard);
    builder::ReportOptions const options = report.options.value_or(builder::ReportOptions{});
    builder::Summary const summary = report.summary.value_or(builder::Summary{});

    // The option check limits format to csv, pdf or xlsx, so the final branch handles pdf.
    if (o.format == "csv") {
        writeCsvRows(rows, o.out, io);
    } else if (o.format == "xlsx") {
        QString const path = outPath(o.out, o.format);
        qint64 const n = builder::exportRows(rows, path, base);
        io.out(QStringLiteral("Exported %1 rows to %2").arg(n).arg(path));
    } else {
        // Arabic lays the grid out right to left; English, the only other accepted value, lays it
        // out left to right.
        builder::GridReport rf(rows, options, summary, o.lang == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
        // A report saved without a title is printed under its base name.
        writePdf(rf, outPath(o.out, o.format), options.title.isEmpty() ? base : options.title, io);
    }
    guard.close();
}

void runCustom(store::Store& st, Options const& o, Io const& io)
{
    try {
        // Reports saved before the register kept them join it from this workstation's files.
        if (!st.master().isReadOnly())
            builder::ReportRegister(st.master(), registerTable(o)).adoptFiles(builder::reportFolder(st));
        if (o.list) {
            for (QString const& name : builder::ReportRegister(st.master(), registerTable(o)).names())
                if (!name.trimmed().isEmpty())
                    io.out(name);
        } else if (!o.save.empty()) {
            saveReport(st, o, io);
        } else {
            runSaved(st, o, io);
        }
    } catch (builder::ReportFileError const& e) {
        throw StoreError(e.message());
    } catch (report::ReportError const& e) {
        throw StoreError(e.message());
    } catch (db::EngineError const& e) {
        // What the engine or the guard refused of the report's SQL is the user's to mend.
        if (e.code() == db::ErrorCode::InvalidPassword)
            throw;
        throw StoreError(e.message());
    }
}

} // namespace

CommandSet addCustomReportCommands(CLI::App& app, CommandSet reports)
{
    auto options = std::make_shared<Options>();
    CLI::App* group = app.get_subcommand("report");
    auto* sub = group->add_subcommand("custom", "Users' saved SQL reports: list, run (csv, pdf, xlsx) or save one from a .sql file");
    // The option bindings refer to this object through o; the lambdas below hold the shared
    // pointer, which keeps it alive after this function returns.
    Options& o = *options;
    sub->add_flag("--list", o.list, "List the saved reports of the program's register");
    sub->add_option("--company", o.company, "Company number");
    sub->add_option("--year", o.year, "Year, four digits");
    sub->add_option("--program", o.program, "accounts or stock: whose register (default accounts)")
        ->check(CLI::IsMember({"accounts", "stock"}));
    sub->add_option("--save", o.save, "Save the .sql file given as a report of this name (over the year's database)");
    sub->add_option("--title", o.title, "With --save: the printed report's title");
    sub->add_option("--format", o.format, "csv, pdf or xlsx (default csv)")->check(CLI::IsMember({"csv", "pdf", "xlsx"}));
    sub->add_option("--out", o.out, "Output file (CSV: standard output without it)");
    sub->add_option("--lang", o.lang, "en or ar (pdf)")->check(CLI::IsMember({"en", "ar"}));
    sub->add_option("args", o.positional, "NAME to run, or FILE.sql with --save");
    // Either the plain report commands or `report custom` make this set selected; running goes to
    // runCustom only when the custom subcommand was parsed, and to the wrapped reports otherwise.
    return CommandSet{[reports, sub] { return reports.selected() || sub->parsed(); },
                      [reports, sub, options](store::Store& st, Io const& io) {
                          if (sub->parsed())
                              runCustom(st, *options, io);
                          else
                              reports.run(st, io);
                      }};
}

} // namespace orbalt::admin
