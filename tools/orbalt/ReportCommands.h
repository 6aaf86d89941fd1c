#pragma once
// `orbalt report trial-balance|ledger|statement`: the accounting reports of a company-year
// as PDF, CSV or (trial balance) a spreadsheet, with the choices of the report dialogs.

#include "AccountCommands.h"   // CommandSet

#include "TrialBalance.h"   // CostRange

#include "report/BandedReport.h"

#include <QTextStream>
#include <optional>

namespace orbalt::admin {

CommandSet addReportCommands(CLI::App& app);

// What the report commands share; refusals throw store::StoreError.
// A YYYY-MM-DD option; `name` names it in the refusal.
QDate dateOption(std::string const& text, char const* name);
// Both cost bounds or neither (no filter).
std::optional<accounts::reports::CostRange> costOption(std::optional<int> from, std::optional<int> to);
// --out, which the format needs.
QString outPath(std::string const& out, std::string const& format);
// CSV into the file `out`, or to standard output when it is empty.
void writeCsv(std::string const& out, Io const& io, std::function<void(QTextStream&)> const& write);
// The report as PDF; says how many pages were written, or that nothing was (no file then).
void writePdf(report::BandedReport& layout, QString const& path, QString const& title, Io const& io);

} // namespace orbalt::admin
