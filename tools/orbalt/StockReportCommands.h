#pragma once
// `orbalt report stock-…`: the stock reports of a company-year as PDF, CSV or a spreadsheet,
// with the choices of their dialogs as flags. The reports are rows of a table; each brings its
// own flags and the computation, and the common part opens the year and writes the output.

#include "AccountCommands.h"   // CommandSet

#include "StockLayout.h"

#include "report/BandedReport.h"
#include "report/RowTable.h"

#include <functional>
#include <memory>
#include <vector>

namespace orbalt::admin {

// What a stock report command works on.
struct StockReportRun {
    db::Database& year;
    db::Database& master;
    int company = 0;
    QString format;                         // "pdf", "csv" or "xlsx": what is needed of the output
    stock::reports::LayoutOptions layout;   // language, company name, print date
};

// What it gives back: the table for CSV and xlsx, the layout for PDF (either may be left empty
// when the format does not need it). `data` keeps what the layout reads; it goes last.
struct StockReportOutput {
    std::shared_ptr<void const> data;
    report::RowTable table;
    std::unique_ptr<report::BandedReport> layout;
};

struct StockReportDef {
    char const* name;                       // "stock-item-card"
    char const* help;
    // The dialog's choices as flags, bound to what `run` reads.
    std::function<void(CLI::App&)> addOptions;
    // Refusals (bad flags) throw store::StoreError; engine errors pass through.
    std::function<StockReportOutput(StockReportRun const&)> run;
};

// Documents and cards: invoices, orders, item, store and vendor cards, transfers.
std::vector<StockReportDef> documentAndCardReports();
// Lists and totals: master lists, stock, quantity and total reports.
std::vector<StockReportDef> listAndTotalReports();

// Adds the stock reports under the existing "report" command.
CommandSet addStockReportCommands(CLI::App& app);

// Holds rows for a layout that reads them by reference.
template <class T>
std::shared_ptr<T const> keep(T value)
{
    return std::make_shared<T const>(std::move(value));
}

} // namespace orbalt::admin
