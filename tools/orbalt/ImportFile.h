#pragma once
// The file an import command reads: its path, the encoding of a CSV file and the sheet of a
// workbook, with the options that give them; and the run of the import with one line for a
// refusal.

#include "Admin.h"

#include "import/RowReader.h"

#include <functional>
#include <string>

namespace CLI {
class App;
class Validator;
}

namespace orbalt::admin {

struct ImportFile {
    std::string path, encoding, sheet;

    // FILE (required), --encoding NAME and --sheet NAME.
    void addOptions(CLI::App& command);

    struct Imported {
        int rows = 0;
        QString message;      // what was imported, when there were rows
    };
    // Opens the file and runs the import on its rows with the command's progress. A file that
    // cannot be read, a refused row or a stop is one store::StoreError line naming the file;
    // a file with no rows under its header says so.
    void run(Io const& io, std::function<Imported(import::RowSource&, db::Progress&)> const& import) const;
};

// A number option must be a finite number: nan, inf and 1e400 are refused with the option named.
CLI::Validator const& finiteNumber();

} // namespace orbalt::admin
