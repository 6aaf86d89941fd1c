/*
 * Registers the `maintain` command and runs whichever of pack, rebuild or check was chosen against
 * one company-year, working as the store owner. Parsing fills one shared Options, and a subcommand
 * callback records the chosen name in a shared string. The run function of the returned CommandSet
 * hands both to runMaintain. A rebuild that finds stock counters differing from their lines can
 * mend them through offerStockMend. Whatever is still wrong is printed line by line before
 * failWith throws, which turns the run into an error.
 */
#include "MaintainCommands.h"

#include "TAccDm.h"

#include "store/WriteAccess.h"

#include <CLI/CLI.hpp>
#include <memory>

namespace orbalt::admin {

namespace {

// Every subcommand binds its options to this one instance, which is enough because
// require_subcommand(1) lets exactly one of them be parsed per run.
struct Options {
    int company = 0;
    std::string year;
    // Only rebuild registers --set-counters, so for pack and check this stays false.
    bool setCounters = false;
};

// Busy and damaged tables are part of the report, on the output.
class OutputNotifier final : public db::Notifier {
public:
    explicit OutputNotifier(Io const& io) : m_io(io) {}
    void inform(QString const& text, QString const&) override { m_io.out(text); }
    void warn(QString const& text, QString const&) override { m_io.out(text); }
    void error(QString const& text, QString const&) override { m_io.out(text); }
    // No question raised during the rebuild is ever answered yes.
    bool ask(QString const&, QString const&) override { return false; }
    void recordLocked() override {}

private:
    Io const& m_io;
};

// Anything wrong ends the command with status 1 and one line on the error stream.
void failWith(QStringList const& problems, QString const& summary, Io const& io)
{
    // Each problem goes to the ordinary output before the summary is thrown, so nothing after a
    // failWith call runs.
    for (auto const& p : problems)
        io.out(p);
    throw db::EngineError(db::ErrorCode::General, summary);
}

// Shows what the stock check found and whether the counters are to be set to the computed
// values: yes with --set-counters, else asked when a person is at the terminal.
bool offerStockMend(stock::StockCheckResult const& found, bool setCounters, Io const& io)
{
    for (auto const& line : found.lines())
        io.out(line);
    io.out(found.summary());
    if (setCounters)
        return true;
    // The checks run in this order so that an empty std::function is never called. Without a
    // terminal check, a terminal or a line reader, the answer is no.
    if (!io.stdinIsTerminal || !io.stdinIsTerminal() || !io.readStdinLine) {
        io.out(QStringLiteral("Run again with --set-counters to set them to the computed values"));
        return false;
    }
    io.out(QStringLiteral("Set them to the computed values, in one transaction? (yes/no)"));
    // Only the word yes, in any letter case and with surrounding blanks trimmed, counts as
    // consent; "y" or an empty line is a no.
    return io.readStdinLine().trimmed().compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0;
}

void runMaintain(store::Store& st, std::string const& command, Options const& o, Io const& io)
{
    // Full rights are checked on the caller's store before the owner's session is built.
    store::requireFullRights(st);
    // The work itself is the owner's, as the maintenance tool's is.
    db::Session owner;
    owner.addPassword(st.settings().ownerPassword());
    store::Store ownerStore(st.settings(), owner);
    QString const year = QString::fromStdString(o.year);
    int shown = -1;
    // Prints a line only when the completed tenth rises. Because shown starts at -1, the first
    // call with done > 0 always prints. For example, with total 250, calls at done 5, 25 and 30
    // give tenths 0, 1 and 1, so only 5 and 25 are printed. A total of 0 counts as tenth 10.
    maintain::Progress progress = [&](int done, int total, QString const&) {
        int const tenth = total ? done * 10 / total : 10;
        if (tenth > shown && done > 0) {
            shown = tenth;
            io.out(QStringLiteral("%1 of %2 done").arg(done).arg(total));
        }
    };

    if (command == "pack") {
        auto db = maintain::openForRepair(ownerStore, owner, o.company, year, true);
        maintain::packYear(*db, ownerStore.master(), progress);
        io.out(QStringLiteral("Data Packed"));
    } else if (command == "rebuild") {
        auto db = maintain::openForRepair(ownerStore, owner, o.company, year, false);
        OutputNotifier notifier(io);
        auto report = maintain::rebuildYear(*db, ownerStore.master(), notifier, progress);
        // Mending happens only when the stock check found differences and the offer was accepted.
        if (!report.stock.clean() && offerStockMend(report.stock, o.setCounters, io)) {
            auto const mended = stock::StockCheck::mend(*db);
            // Counters set are the ones found minus the ones left; for example, 12 found with 2
            // left prints 10.
            io.out(QStringLiteral("Set %1 stock rows and %2 transaction totals to the values their lines give")
                       .arg(mended.found.counters.size() - mended.left.size())
                       .arg(mended.found.totals.size()));
            // The stock part is reset to hold only the counters left unmended, with the totals
            // cleared. The whole() test and the summary below then count only what still differs.
            report.stock = {};
            report.stock.counters = mended.left;
            for (auto const& line : report.stock.lines())
                io.out(QStringLiteral("Not mended (no vendor, or an item the catalogue lacks): ") + line);
        }
        if (!report.whole())
            failWith(report.problems,
                     QStringLiteral("the year is not whole: %1 tables busy, %2 failed, %3 problems left, %4 stock counters "
                                    "and totals differ from their lines")
                         .arg(report.busy.size()).arg(report.failed.size()).arg(report.problems.size())
                         .arg(report.stock.counters.size() + report.stock.totals.size()),
                     io);
        io.out(QStringLiteral("Data Repaired!"));
    } else {
        // Any other name is check, since only pack, rebuild and check are registered.
        auto db = maintain::openForRepair(ownerStore, owner, o.company, year, false);
        QStringList problems = maintain::checkYear(*db);
        // The stock check's lines are appended to the structural problems, so one list and one
        // count cover both.
        problems += maintain::checkStock(*db, problems).lines();
        if (!problems.isEmpty())
            failWith(problems, QStringLiteral("%1 problems found; 'orbalt maintain rebuild' re-creates keys, indexes and links")
                                   .arg(problems.size()),
                     io);
        io.out(QStringLiteral("No problems found"));
    }
}

} // namespace

CommandSet addMaintainCommands(CLI::App& app)
{
    auto* maintain = app.add_subcommand("maintain", "Repair work on one company-year (run while other programs have it closed)");
    maintain->require_subcommand(1);
    // Both values are held by the returned run function, so the storage that CLI11 writes into
    // stays alive after this function returns.
    auto options = std::make_shared<Options>();
    auto command = std::make_shared<std::string>();
    for (auto [name, help] : {std::pair{"pack", "Pack every table and re-apply the user passwords"},
                              std::pair{"rebuild", "Re-create every key, index, link and check from the definitions, "
                                                   "re-apply the user passwords, then check; offers to set stock counters "
                                                   "that differ from their lines"},
                              std::pair{"check", "Check integrity, links, keys and indexes against the definitions, and the stock "
                                                 "counters and transaction totals against their lines"}}) {
        auto* sub = maintain->add_subcommand(name, help);
        sub->add_option("--company", options->company, "Company number")->required();
        sub->add_option("--year", options->year, "Year, four digits")->required();
        // Only rebuild gets --set-counters.
        if (std::string_view(name) == "rebuild")
            sub->add_flag("--set-counters", options->setCounters,
                          "Set stock counters and transaction totals that differ from their lines to the computed values "
                          "(without it they are listed, and asked about at a terminal)");
        // The name is copied into a std::string because the loop's pair goes away. The callback
        // runs once that subcommand has been parsed.
        sub->callback([command, name = std::string(name)] { *command = name; });
    }
    // The command counts as given when the maintain subcommand was parsed.
    return {[maintain] { return maintain->parsed(); },
            [options, command](store::Store& st, Io const& io) { runMaintain(st, *command, *options, io); }};
}

} // namespace orbalt::admin
