/*
 * Adds the `year close` and `year reopen` subcommands and runs whichever one the command line
 * picked against an opened store. Parsing only records the choice: each subcommand's callback puts
 * a closure into a shared slot, and the returned CommandSet says whether the slot is filled and
 * later calls it with the store. Both actions demand full rights before anything else. Close
 * reports the year's state, runs one closing step with progress and pause hooks, then prints the
 * new state; reopen checks the supervisor password before stepping the year back once.
 */
#include "ClosingCommands.h"

#include "YearClosing.h"

#include "auth/Login.h"
#include "store/WriteAccess.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <memory>
#include <thread>

namespace orbalt::admin {

namespace {

using accounts::ClosingStep;
using accounts::YearClosing;
using store::StoreError;
using store::YearState;
using store::requireFullRights;

// Filled in by CLI11 while parsing; both subcommands bind to this one instance, which works
// because only one of them is parsed per run.
struct Options {
    int company = 0;
    std::string year;
};

// ClosedReadOnly breaks out of the switch to the final return, so that case, and any value outside
// the enum, get the read-only text.
QString stateText(YearState state)
{
    switch (state) {
    case YearState::Open:
        return QStringLiteral("open");
    case YearState::ClosedEntryAllowed:
        return QStringLiteral("closed, entry allowed");
    case YearState::ClosedReadOnly:
        break;
    }
    return QStringLiteral("closed, read-only");
}

void closeYear(store::Store& st, Options const& o, Io const& io)
{
    requireFullRights(st);
    YearClosing closing(st.settings(), o.company, QString::fromStdString(o.year));
    auto const texts = YearClosing::texts(closing.state());
    io.out(QStringLiteral("Year %1 of company %2: %3 %4").arg(closing.year()).arg(closing.company()).arg(texts.firstLine, texts.secondLine));
    // An empty button text from YearClosing::texts is taken to mean no closing step remains, so
    // the command refuses before running anything.
    if (texts.button.isEmpty())
        throw StoreError(QStringLiteral("year %1 of company %2 is closed read-only: there is nothing left to close")
                             .arg(closing.year()).arg(closing.company()));
    io.out(texts.button + QStringLiteral(" (") + closing.nextAlias() + u')');
    // About every tenth of the chart, and the last account.
    int shown = -1;
    accounts::ClosingHooks hooks{
        [&](int done, int total) {
            // Output appears only when the tenth rises. With total 250: done 25 gives tenth 1 and
            // prints, done 26 still gives 1 and prints nothing, and done 250 gives 10 and prints.
            // shown starts at -1, so the first call (tenth 0) always prints; a zero total counts
            // as 10 rather than dividing by zero.
            int const tenth = total ? done * 10 / total : 10;
            if (tenth > shown) {
                shown = tenth;
                io.out(QStringLiteral("Carried %1 of %2 accounts").arg(done).arg(total));
            }
        },
        [&](QString const& point) { pauseIfAsked("ORBALT_CLOSING_PAUSE_AT", point, io); },
    };
    // run performs one step and returns which one; only CreateNewYear gets the extra line about
    // the next start.
    ClosingStep const step = closing.run(hooks);
    io.out(QStringLiteral("Year %1 of company %2 is now %3; balances carried into %4 (alias %5)")
               .arg(closing.year()).arg(closing.company()).arg(stateText(closing.state()), closing.nextYear(), closing.nextAlias()));
    if (step == ClosingStep::CreateNewYear)
        io.out(QStringLiteral("The next start of the program opens %1.").arg(closing.nextYear()));
    io.out(YearClosing::restartMessage());
}

void reopenYear(store::Store& st, Options const& o, Io const& io)
{
    requireFullRights(st);
    // The environment variable wins; the hidden prompt is used only when it is empty and the Io
    // supplies one.
    QString typed = qEnvironmentVariable("ORBALT_SUPERVISOR_PASSWORD");
    if (typed.isEmpty() && io.askPassword)
        typed = io.askPassword(QStringLiteral("Supervisor password: "));
    if (typed.isEmpty())
        throw StoreError(QStringLiteral("no supervisor password given (set ORBALT_SUPERVISOR_PASSWORD or type it at the prompt)"));
    if (!auth::isSupervisorPassword(st.settings(), typed))
        throw StoreError(QStringLiteral("wrong supervisor password: nothing was changed"));
    YearClosing closing(st.settings(), o.company, QString::fromStdString(o.year));
    // Checked after the password, so a wrong password is reported even for an open year.
    if (closing.state() == YearState::Open)
        throw StoreError(QStringLiteral("year %1 of company %2 is open: there is no closing to undo").arg(closing.year()).arg(o.company));
    // stepBack returns the state the year is left in, which is what gets printed.
    io.out(QStringLiteral("Year %1 of company %2 is now %3").arg(closing.year()).arg(o.company).arg(stateText(closing.stepBack())));
}

} // namespace

void pauseIfAsked(char const* variable, QString const& point, Io const& io)
{
    // An unset or empty variable, or a different point name, returns at once; on a match the call
    // never returns, sleeping until the process is killed.
    QString const pauseAt = qEnvironmentVariable(variable);
    if (pauseAt.isEmpty() || point != pauseAt)
        return;
    io.err(QStringLiteral("paused at ") + point);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

CommandSet addClosingCommands(CLI::App& app)
{
    auto options = std::make_shared<Options>();
    // Empty until a parsed subcommand's callback fills it, so bool(*chosen) tells the caller
    // whether a closing command was given.
    auto chosen = std::make_shared<std::function<void(store::Store&, Io const&)>>();
    CLI::App* year = app.get_subcommand("year");
    auto* close = year->add_subcommand("close", "Run the next closing step of a year: Create New Year (the next year with the "
                                                "carried balances), then Close This Year (read-only, balances carried again)");
    auto* reopen = year->add_subcommand("reopen", "DeActive Closing Year: step a closed year back once (supervisor password)");
    for (auto* sub : {close, reopen}) {
        sub->add_option("--company", options->company, "Company number")->required();
        sub->add_option("--year", options->year, "Year, four digits")->required();
    }
    close->callback([chosen, options] { *chosen = [options](store::Store& st, Io const& io) { closeYear(st, *options, io); }; });
    reopen->callback([chosen, options] { *chosen = [options](store::Store& st, Io const& io) { reopenYear(st, *options, io); }; });
    // The first function answers "was one of these subcommands chosen", the second runs the stored
    // action; calling it with an empty slot would throw std::bad_function_call.
    return CommandSet{[chosen] { return bool(*chosen); }, [chosen](store::Store& st, Io const& io) { (*chosen)(st, io); }};
}

} // namespace orbalt::admin
