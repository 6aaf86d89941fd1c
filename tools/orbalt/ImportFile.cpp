/*
 * Gives import commands their FILE, --encoding and --sheet options. It runs an import over the
 * opened rows and turns a read or import refusal, or a stop, into one StoreError line that names
 * the file.
 */
#include "ImportFile.h"

#include "store/Store.h"

#include <CLI/CLI.hpp>
#include <cmath>

namespace orbalt::admin {

void ImportFile::addOptions(CLI::App& command)
{
    command.add_option("FILE", path, "CSV file, or a workbook (.xlsx) whose first row holds the column names")->required();
    command.add_option("--encoding", encoding,
                       "Encoding of a CSV file: utf-8 (the default), windows-1256, iso-8859-6, utf-16 or another name iconv "
                       "knows; a byte-order mark is followed without it");
    command.add_option("--sheet", sheet, "Sheet of a workbook to read (default: the first)");
}

void ImportFile::run(Io const& io, std::function<Imported(import::RowSource&, db::Progress&)> const& import) const
{
    QString const name = QString::fromStdString(path);
    db::Progress& progress = progressOf(io);
    try {
        auto rows = import::openRows(name, {QString::fromStdString(encoding), QString::fromStdString(sheet)});
        Imported const r = import(*rows, progress);
        // Progress is ended on every path, before the result line or the rethrow.
        progress.end();
        // Zero rows gives the nothing-imported line in place of the import's own message.
        io.out(r.rows ? r.message : QStringLiteral("%1 held no rows under its header; nothing was imported").arg(name));
    } catch (import::TransferError const& e) {
        progress.end();
        throw store::StoreError(QStringLiteral("%1: %2; nothing was imported").arg(name, e.message()));
    } catch (db::Cancelled const&) {
        progress.end();
        throw store::StoreError(QStringLiteral("%1: stopped; nothing was imported").arg(name));
    }
}

CLI::Validator const& finiteNumber()
{
    static const CLI::Validator check(
        [](std::string& text) {
            char* end = nullptr;
            errno = 0;
            // Refuses empty text, any character after the number, an ERANGE result and a
            // non-finite value. The message quotes at most 40 characters of the text.
            double const v = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
                return "\"" + text.substr(0, 40) + "\" is not a finite number";
            return std::string();
        },
        "NUMBER");
    return check;
}

} // namespace orbalt::admin
