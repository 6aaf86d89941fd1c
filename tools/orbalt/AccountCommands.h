#pragma once
// `orbalt account import|export` and `orbalt costcentre import|export`: the chart of accounts
// and the cost centres of one company-year as CSV files.

#include "Admin.h"

#include "store/Store.h"

#include <functional>

namespace CLI {
class App;
}

namespace orbalt::admin {

// Subcommands added to the command line, and what runs when one of them was given.
struct CommandSet {
    std::function<bool()> selected;
    std::function<void(store::Store&, Io const&)> run;   // refusals throw store::StoreError
};

CommandSet addAccountCommands(CLI::App& app);

// Text ending in a line break, to the file (replaced whole, UTF-8) or, without one, to the output.
void writeTextOutput(std::string const& path, QString const& text, Io const& io);
// An export's CSV text as writeTextOutput writes it, or, to a file ending in .xlsx, as a workbook
// of one sheet named `title` whose dates, amounts and whole numbers are typed cells.
void writeCsvOutput(std::string const& path, QString const& csvText, QString const& title, Io const& io);

} // namespace orbalt::admin
