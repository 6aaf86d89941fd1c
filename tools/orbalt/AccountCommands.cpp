#include "AccountCommands.h"

#include "ChartTransfer.h"

#include "store/WriteAccess.h"

#include <CLI/CLI.hpp>
#include <QFile>
#include <QSaveFile>
#include <memory>

namespace orbalt::admin {

namespace {

using store::StoreError;

struct Options {
    int company = 0;
    std::string year;
    std::string file;
    std::string out;
};

struct Kind {
    const char* command;
    const char* what;              // "accounts", "cost centres"
    accounts::ImportResult (*importFile)(db::Database&, QString const&, db::Progress&);
    QString (*exportFile)(db::Database&);
};

const Kind kinds[] = {
    {"account", "accounts", accounts::importAccounts, accounts::exportAccounts},
    {"costcentre", "cost centres", accounts::importCostCentres, accounts::exportCostCentres},
};


void importFrom(Kind const& kind, store::Store& st, Options const& o, Io const& io)
{
    store::writableYear(st, o.company, QString::fromStdString(o.year));
    QString const path = QString::fromStdString(o.file);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    QString const text = QString::fromUtf8(f.readAll());
    auto db = st.openYear(o.company, QString::fromStdString(o.year));
    db::Progress& progress = progressOf(io);
    try {
        accounts::ImportResult r = kind.importFile(*db, text, progress);
        progress.end();
        for (auto const& note : r.notes)
            io.out(QStringLiteral("note: ") + note);
        io.out(QStringLiteral("Imported %1 %2 into %3").arg(r.rows).arg(QString::fromLatin1(kind.what), db->alias()));
    } catch (accounts::TransferError const& e) {
        progress.end();
        throw StoreError(QStringLiteral("%1: %2; nothing was imported").arg(path, e.message()));
    } catch (db::Cancelled const&) {
        progress.end();
        throw StoreError(QStringLiteral("%1: stopped; nothing was imported").arg(path));
    }
}

void exportTo(Kind const& kind, store::Store& st, Options const& o, Io const& io)
{
    if (!o.file.empty() && !o.out.empty())
        throw StoreError(QStringLiteral("give the output file once: --out FILE or FILE"));
    auto db = st.openYear(o.company, QString::fromStdString(o.year));
    writeTextOutput(o.out.empty() ? o.file : o.out, kind.exportFile(*db), io);
}

} // namespace

void writeTextOutput(std::string const& path, QString const& text, Io const& io)
{
    if (path.empty()) {
        io.out(text.chopped(1));
        return;
    }
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        throw store::StoreError(QStringLiteral("cannot write %1: %2").arg(f.fileName(), f.errorString()));
}

CommandSet addAccountCommands(CLI::App& app)
{
    auto options = std::make_shared<Options>();
    auto chosen = std::make_shared<std::function<void(store::Store&, Io const&)>>();
    for (auto const& kind : kinds) {
        auto* group = app.add_subcommand(kind.command, std::string("The ") + kind.what + " of a company-year as CSV files");
        group->require_subcommand(1);
        auto* imp = group->add_subcommand("import", std::string("Add the ") + kind.what + " of a UTF-8 CSV file (header row of field names); "
                                                    "one bad row refuses the whole file");
        auto* exp = group->add_subcommand("export", std::string("Write the ") + kind.what + " as UTF-8 CSV (to standard output without --out)");
        for (auto* sub : {imp, exp}) {
            sub->add_option("--company", options->company, "Company number")->required();
            sub->add_option("--year", options->year, "Year, four digits")->required();
        }
        imp->add_option("FILE", options->file, "CSV file")->required();
        exp->add_option("--out", options->out, "Output file");
        exp->add_option("FILE", options->file, "Output file, as --out");
        imp->callback([chosen, options, &kind] { *chosen = [options, &kind](store::Store& st, Io const& io) { importFrom(kind, st, *options, io); }; });
        exp->callback([chosen, options, &kind] { *chosen = [options, &kind](store::Store& st, Io const& io) { exportTo(kind, st, *options, io); }; });
    }
    return CommandSet{[chosen] { return bool(*chosen); }, [chosen](store::Store& st, Io const& io) { (*chosen)(st, io); }};
}

} // namespace orbalt::admin
