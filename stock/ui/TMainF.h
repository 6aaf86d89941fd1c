#pragma once
// The stock program's main window: the menus and tool bar that open the stock windows, over
// the main window both programs share (caption, year state, languages, update check). It owns
// the stock data module for the life of the program.

#include "StockDM.h"
#include "StockReportWindows.h"

#include "ui/ProgramWindow.h"

#include <memory>

namespace orbalt::stock {

class TCloseSTF;
class TEdOrderF;
class TEndPeriodF;

// "Client / Ord" switches the program's short date format to a two-digit-year form chosen by
// the first of the letters d, m, y (either case) in the current one: d → "dd/mm/yy",
// m → "mm/dd/yy", y → "yy/mm/dd", none → "mm/dd/yy".
QString clientOrdShortDate(QString const& currentFormat);

class TMainF : public ui::ProgramWindow {
    Q_OBJECT
public:
    TMainF(store::ActiveBooks& books, store::Settings const& settings, db::Notifier& notifier,
           ui::TPasswordDlg& login, QWidget* parent = nullptr);
    ~TMainF() override;

    static QString programVersion() { return QStringLiteral("1.12"); }

    TAccDM& dm() { return *m_dm; }
    TEdOrderF* orderWindow() const { return m_orderF; }
    TEndPeriodF* periodClosingWindow() const { return m_endPeriod; }
    // The stock reports by English name, how they are shown, and the two report choices.
    ReportRunners& reportRunners() { return m_reports; }
    ReportOutput& reportOutput() { return *m_output; }
    TMainPickRpt* mainReportsWindow() const { return m_mainReports; }
    TMainPickRpt* transReportsWindow() const { return m_transReports; }

private:
    void buildMenus();
    void addWindowCommand(QMenu* menu, Caption caption, QDialog* window);
    void openStockTransactions();
    // "Close Stock Period": after a transfer the program ends (the indexes are rebuilt first).
    void closeStockPeriod();
    // A user report of the Reports menu: it needs the report builder.
    void runUserReport(QString const& name);
    // Closes every dataset of the data module (after a window that used them).
    void closeDatasets();
    // The report tool-bar buttons run their report's preview where it is built.
    void connectReportButtons();

    std::unique_ptr<TAccDM> m_dm;
    TEdOrderF* m_orderF;
    TCloseSTF* m_closeST;
    TEndPeriodF* m_endPeriod;
    ReportRunners m_reports;
    std::unique_ptr<ReportOutput> m_output;
    TMainPickRpt* m_mainReports = nullptr;
    TMainPickRpt* m_transReports = nullptr;
};

} // namespace orbalt::stock
