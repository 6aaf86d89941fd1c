/*
 * Registers `report` with trial-balance, ledger and statement subcommands, which all write into
 * one shared Options while a callback records the chosen Report. The returned CommandSet then
 * calls runReport. runReport checks the dates, format and cost bounds, then opens the year and
 * reads the company. It builds a trial balance or ledger query and sends the result to CSV through
 * writeCsv, to a workbook through exportTrialBalance, or to PDF through writePdf. dateOption,
 * costOption, outPath, writeCsv and writePdf sit outside the anonymous namespace so other report
 * commands can use them. Refusals are StoreError, and ReportError is rethrown as one.
 */
#include "ReportCommands.h"

#include "ReportCsv.h"
#include "Statement.h"
#include "TAccTrQRF.h"
#include "TBalRF1.h"
#include "TStatementRF.h"
#include "TrialBalanceExport.h"

#include "report/PdfOutput.h"
#include "report/ProgressSink.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>
#include <memory>

namespace orbalt::admin {

namespace {

using namespace accounts::reports;
using store::StoreError;

enum class Report { TrialBalance, Ledger, Statement };

struct Options {
    int company = 0;
    std::string year;
    // The wide default dates let every entry through unless the user narrows them.
    std::string fromDate = "1988-01-01", toDate = "2100-01-01";
    std::string fromAcc = "1", toAcc = "99999";
    // Left empty, these apply no cost centre filter; see costOption.
    std::optional<int> fromCost, toCost;
    std::string printBranches = "yes";
    std::string voucherType = "All";
    std::string lang = "en";
    std::string format = "pdf";
    std::string out;
    bool addToExisting = false;
    std::string sheet;
    // Used only by the xlsx export with --add-to-existing.
    int row = 8;
};

} // namespace

QDate dateOption(std::string const& text, char const* name)
{
    // Only strict YYYY-MM-DD parses here. A non-existent day such as "2024-02-30" gives an invalid
    // date and is refused with the option's name.
    QDate d = QDate::fromString(QString::fromStdString(text), Qt::ISODate);
    if (!d.isValid())
        throw StoreError(QStringLiteral("%1: \"%2\" is not a date (YYYY-MM-DD)").arg(QLatin1String(name), QString::fromStdString(text)));
    return d;
}

std::optional<CostRange> costOption(std::optional<int> from, std::optional<int> to)
{
    // Bounds are not compared with each other; a range such as 9 to 3 is passed on as given.
    if (!from && !to)
        return std::nullopt;
    if (!from || !to)
        throw StoreError(QStringLiteral("give both --from-cost and --to-cost, or neither"));
    return CostRange{*from, *to};
}

QString outPath(std::string const& out, std::string const& format)
{
    // PDF and xlsx call this, while CSV falls back to standard output instead.
    if (out.empty())
        throw StoreError(QStringLiteral("--out FILE is needed for --format %1").arg(QString::fromStdString(format)));
    return QString::fromStdString(out);
}

namespace {

// Text handed on to the output a block of whole lines at a time, so that a long CSV on
// standard output is never held whole.
class LineBlocks : public QIODevice {
public:
    // Opens itself write-only at once, so a QTextStream can write to it without further setup.
    explicit LineBlocks(Io const& io) : m_io(io) { open(QIODevice::WriteOnly); }
    void finish()
    {
        // The held tail is sent with one trailing newline dropped, like the blocks cut in
        // writeData, which leave out the newline at the cut.
        if (!m_held.isEmpty())
            m_io.out(QString::fromUtf8(m_held.endsWith('\n') ? m_held.chopped(1) : m_held));
        m_held.clear();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Bytes pile up until at least 1 MiB (1048576) is held. Then everything before the last
    // newline is handed on and the partial line is kept. For example, with 1048600 bytes held and
    // the last newline at index 1048590, 1048590 bytes go out and 9 stay. If no newline lies
    // beyond index 0, the block keeps growing. Every byte is reported as accepted.
    qint64 writeData(char const* data, qint64 size) override
    {
        m_held.append(data, size);
        if (m_held.size() >= 1 << 20) {
            qsizetype const end = m_held.lastIndexOf('\n');
            if (end > 0) {
                m_io.out(QString::fromUtf8(m_held.left(end)));
                m_held.remove(0, end + 1);
            }
        }
        return size;
    }

private:
    Io const& m_io;
    QByteArray m_held;
};

} // namespace

// CSV to the file, or to standard output without --out; written as it is made, so its length
// does not add to memory. A file appears only once whole.
void writeCsv(std::string const& out, Io const& io, std::function<void(QTextStream&)> const& write)
{
    if (out.empty()) {
        LineBlocks blocks(io);
        QTextStream stream(&blocks);
        write(stream);
        // Flushing first pushes the stream's own buffer into writeData, so finish sees the last
        // lines.
        stream.flush();
        blocks.finish();
        return;
    }
    // QSaveFile writes to a temporary and replaces the target only on commit. If `write` throws,
    // or the commit is not reached, the old file stays as it was.
    QSaveFile f(QString::fromStdString(out));
    if (!f.open(QIODevice::WriteOnly))
        throw StoreError(QStringLiteral("cannot write %1: %2").arg(f.fileName(), f.errorString()));
    QTextStream stream(&f);
    write(stream);
    stream.flush();
    // The stream status is checked first, so after a failed write commit is never called and the
    // partial file is discarded.
    if (stream.status() != QTextStream::Ok || !f.commit())
        throw StoreError(QStringLiteral("cannot write %1: %2").arg(f.fileName(), f.errorString()));
}

void writePdf(report::BandedReport& layout, QString const& path, QString const& title, Io const& io)
{
    // PDF rendering needs a QGuiApplication; a plain QCoreApplication is refused before any file
    // is touched.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw StoreError(QStringLiteral("PDF output needs the graphical application object"));
    db::Progress& progress = progressOf(io);
    int pages = 0;
    {
        report::PdfSink sink(path, title);   // a stopped run leaves no file: the sink drops it
        // Wrapping the sink lets the progress object follow the rendering, which starts with a
        // total of 0.
        report::ProgressSink counted(sink, progress);
        progress.begin(QStringLiteral("Writing %1").arg(title), 0);
        try {
            pages = layout.render(counted);
            sink.finish();
        } catch (db::Cancelled const&) {
            progress.end();
            throw StoreError(QStringLiteral("stopped; %1 was not written").arg(path));
        }
        progress.end();
    }
    if (pages == 0)
        io.out(QStringLiteral("Nothing to print in this selection; no file was written"));
    else
        io.out(QStringLiteral("Wrote %1 %2 to %3").arg(pages).arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"), path));
}

namespace {

void runReport(Report report, Options const& o, store::Store& st, Io const& io)
{
    // Both dates are parsed before they are compared; an equal from and to date is accepted as a
    // one-day range.
    QDate from = dateOption(o.fromDate, "--from-date"), to = dateOption(o.toDate, "--to-date");
    if (from > to)
        throw StoreError(QStringLiteral("--from-date is later than --to-date"));
    // Only trial-balance registers xlsx as a --format choice, and runReport itself also refuses it
    // for the ledger and the statement.
    if (report != Report::TrialBalance && o.format == "xlsx")
        throw StoreError(QStringLiteral("only the trial balance is exported as a spreadsheet"));
    // Bad cost bounds are refused before the year is opened.
    std::optional<CostRange> cost = costOption(o.fromCost, o.toCost);
    auto db = st.openYear(o.company, QString::fromStdString(o.year));
    // When the company cannot be read, the layout gets an empty company name.
    auto company = readCompanyInfo(st.master(), o.company);
    // Any --lang other than "ar" gives the English layout; the print date is today's.
    LayoutOptions layout{o.lang == "ar" ? Language::Arabic : Language::English, company ? company->name : QString(),
                         QDate::currentDate()};

    try {
        if (report == Report::TrialBalance) {
            TrialBalanceQuery q;
            q.fromAcc = QString::fromStdString(o.fromAcc);
            q.toAcc = QString::fromStdString(o.toAcc);
            q.fromDate = from;
            q.toDate = to;
            q.costRange = cost;
            // Only the exact word "yes" turns branch printing on.
            q.printBranches = o.printBranches == "yes";
            TrialBalance tb = computeTrialBalance(*db, q);
            if (o.format == "csv") {
                writeCsv(o.out, io, [&](QTextStream& s) { writeTrialBalanceCsv(tb, s); });
            } else if (o.format == "xlsx") {
                // The workbook export takes the --out path, the add-to-existing flag, the sheet
                // name and the first data row.
                exportTrialBalance(tb, {outPath(o.out, o.format), o.addToExisting, QString::fromStdString(o.sheet), o.row});
                io.out(QStringLiteral("Exported %1 accounts to %2").arg(tb.rows.size()).arg(workbookPath(outPath(o.out, o.format))));
            } else {
                TBalRF1 rf(tb, layout);
                writePdf(rf, outPath(o.out, o.format), QStringLiteral("Trial Balance"), io);
            }
            // The early return keeps the trial balance out of the ledger code below.
            return;
        }
        LedgerQuery q;
        q.fromAcc = QString::fromStdString(o.fromAcc);
        q.toAcc = QString::fromStdString(o.toAcc);
        q.fromDate = from;
        q.toDate = to;
        q.costRange = cost;
        // "All" is handed on as an empty kind; any other value is passed through as typed.
        q.voucherKind = o.voucherType == "All" ? QString() : QString::fromStdString(o.voucherType);
        // With csv, ledger and statement write the same ledger CSV; only their PDF layouts differ.
        if (o.format == "csv") {
            GeneralLedger ledger(*db, q);
            writeCsv(o.out, io, [&](QTextStream& s) { writeLedgerCsv(ledger, s); });
        } else if (report == Report::Ledger) {
            TAccTrQRF rf(*db, q, layout);
            writePdf(rf, outPath(o.out, o.format), QStringLiteral("General Ledger"), io);
        } else {
            // Without company info the statement gets a default-constructed CompanyInfo.
            TStatementRF rf(*db, q, layout, company.value_or(CompanyInfo{}), BuildStatementVariant);
            writePdf(rf, outPath(o.out, o.format), QStringLiteral("Statement of Account"), io);
        }
    } catch (report::ReportError const& e) {
        // Report failures keep their message but leave as StoreError, like every other refusal
        // here.
        throw StoreError(e.message());
    }
}

} // namespace

CommandSet addReportCommands(CLI::App& app)
{
    auto options = std::make_shared<Options>();
    // This stays empty until a subcommand's callback runs, so it serves as the "was parsed" test.
    auto chosen = std::make_shared<std::optional<Report>>();
    auto* group = app.add_subcommand("report", "Trial balance, general ledger and statement of account of a company-year");
    group->require_subcommand(1);
    struct Sub {
        char const* name;
        char const* help;
        Report report;
    };
    Sub const subs[] = {
        {"trial-balance", "Trial balance: opening, period and ending balances of every account in a range", Report::TrialBalance},
        {"ledger", "General ledger: every journal line of the accounts in a range, with running balances", Report::Ledger},
        {"statement", "Statement of account: the ledger as a document for a customer or supplier", Report::Statement},
    };
    for (auto const& s : subs) {
        auto* sub = group->add_subcommand(s.name, s.help);
        // All three subcommands bind their options to the same fields; require_subcommand(1) lets
        // only one of them fill them.
        Options& o = *options;
        sub->add_option("--company", o.company, "Company number")->required();
        sub->add_option("--year", o.year, "Year, four digits")->required();
        sub->add_option("--from-date", o.fromDate, "First date, YYYY-MM-DD (default 1988-01-01)");
        sub->add_option("--to-date", o.toDate, "Last date, YYYY-MM-DD (default 2100-01-01)");
        // Because the comparison is textual, "100" falls between the defaults "1" and "99999", as
        // would "5000000".
        sub->add_option("--from-acc", o.fromAcc, "First account number, compared as text (default 1)");
        sub->add_option("--to-acc", o.toAcc, "Last account number, compared as text (default 99999)");
        sub->add_option("--from-cost", o.fromCost, "First cost centre (with --to-cost; no cost filter without them)");
        sub->add_option("--to-cost", o.toCost, "Last cost centre");
        sub->add_option("--lang", o.lang, "en or ar")->check(CLI::IsMember({"en", "ar"}));
        sub->add_option("--out", o.out, "Output file (CSV: standard output without it)");
        if (s.report == Report::TrialBalance) {
            sub->add_option("--print-branches", o.printBranches, "yes or no")->check(CLI::IsMember({"yes", "no"}));
            sub->add_option("--format", o.format, "pdf, csv or xlsx")->check(CLI::IsMember({"pdf", "csv", "xlsx"}));
            sub->add_flag("--add-to-existing", o.addToExisting, "xlsx: add to the workbook at --out, keeping its sheets");
            sub->add_option("--sheet", o.sheet, "xlsx with --add-to-existing: the sheet to add to or create");
            // PositiveNumber refuses 0 and negative rows at parse time.
            sub->add_option("--row", o.row, "xlsx with --add-to-existing: first data row (default 8)")->check(CLI::PositiveNumber);
        } else {
            sub->add_option("--voucher-type", o.voucherType, "General, Reciept, Payment, CrInv or All")
                ->check(CLI::IsMember({"General", "Reciept", "Payment", "CrInv", "All"}));
            sub->add_option("--format", o.format, "pdf or csv")->check(CLI::IsMember({"pdf", "csv"}));
        }
        // The Report value is copied into the callback, because the subs array lives only until
        // this function ends.
        Report r = s.report;
        sub->callback([chosen, r] { *chosen = r; });
    }
    // The run function dereferences `chosen`, so it must only be called after the parsed test is
    // true.
    return CommandSet{[chosen] { return chosen->has_value(); },
                      [chosen, options](store::Store& st, Io const& io) { runReport(**chosen, *options, st, io); }};
}

} // namespace orbalt::admin
