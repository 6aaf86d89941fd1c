#pragma once
// "Orbalt Report Builder": the user writes SQL against one database of the session, looks at
// the result, gives it a title, options and up to four summary expressions, previews and
// prints it, exports it to a workbook and saves it as a report of the Reports menu.

#include "builder/LiveResult.h"
#include "builder/QueryGuard.h"
#include "ResultModel.h"
#include "builder/ReportFiles.h"

#include "db/Notifier.h"
#include "report/Page.h"
#include "store/ActiveContext.h"
#include "ui/Localized.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace orbalt::builder {

class TDelRepF;
class TRepOF;

class TREpBuilderF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    // Which register the program keeps, and whether it stops at MaxUserReports (the stock
    // program and the second accounting build do).
    struct Program {
        QString registerTable;
        bool enforceLimit = true;
    };
    TREpBuilderF(store::ActiveBooks& books, db::Notifier& notifier, Program program, QWidget* parent = nullptr);
    ~TREpBuilderF() override;

    // "Report Builder": modal, with no report loaded.
    void openDesign();
    // A report's menu item: shown without waiting, the report loaded and run.
    void openReport(QString const& name);

    // What the window's controls do; each shows its own refusal and returns false on one.
    bool chooseDatabase(int index);
    bool runQuery();
    bool saveReport(QString const& name);
    bool loadReport(QString const& name);
    bool deleteReport(QString const& name);
    // The report as the preview shows it; empty when a summary expression is refused.
    report::Document printDocument();
    void print();
    // Writes <folder>/<worksheet name>.xlsx; false with a message when it cannot.
    bool exportToExcel(QString const& folder);

    // The rows fetched so far (the grid fetches more as it scrolls).
    QueryResult const& result() const { return m_model->result(); }
    ResultModel* resultModel() const { return m_model; }
    ReportFolder const& folder() const { return m_folder; }
    QComboBox* aliasList() const { return m_alias; }
    QListWidget* tableList() const { return m_tables; }
    QListWidget* columnList() const { return m_columns; }
    QListWidget* commandList() const { return m_commands; }
    QListWidget* operatorList() const { return m_operators; }
    QPlainTextEdit* sqlEdit() const { return m_sql; }
    QComboBox* queryTypeBox() const { return m_queryType; }
    QTableView* grid() const { return m_grid; }
    QLabel* recordCountLabel() const { return m_count; }
    QLabel* fileNameLabel() const { return m_fileName; }
    QLineEdit* labelEdit(int i) const { return m_labels[i]; }
    QLineEdit* expressionEdit(int i) const { return m_expressions[i]; }
    QLineEdit* sheetNameEdit() const { return m_sheet; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* runButton() const { return m_run; }
    QPushButton* stopButton() const { return m_stop; }
    QMenuBar* menuBar() const { return m_menuBar; }
    TRepOF* optionsWindow() const { return m_options; }
    TDelRepF* deleteWindow() const { return m_delete; }

signals:
    // A report was saved or deleted: the Reports menu reads the register again.
    void reportsChanged();
    void helpRequested();

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void fillDatabases();
    void listColumns();
    void append(QString const& text);
    void showCount();
    void clearResult();
    // While the engine works: every control but Stop is disabled, and closing waits.
    void setRunning(bool running);
    Summary summary() const;
    void setSummary(Summary const& s);
    // A report file chosen in the report folder by the save or open dialog; empty when none.
    QString askReportFile(bool saving);
    void saveDialog();
    void loadDialog();
    void showDeleteWindow();
    void storeLayout(QString const& base);
    void restoreLayout(QString const& base);
    void refuse(QString const& text);
    // The report's base name, or empty after telling the user why the name is refused.
    QString checkedBase(QString const& name);

    store::ActiveBooks& m_books;
    db::Notifier& m_notifier;
    Program m_program;
    ReportFolder m_folder;
    QueryGuard m_guard;
    ResultModel* m_model;
    bool m_filling = false;
    int m_running = 0;
    int m_database = 1;
    ReportOptions m_reportOptions;

    QMenuBar* m_menuBar;
    QMenu* m_fileMenu;
    QMenu* m_helpMenu;
    QAction* m_saveAct;
    QAction* m_loadAct;
    QAction* m_deleteAct;
    QAction* m_closeAct;
    QAction* m_contentsAct;
    QLabel* m_aliasLabel;
    QComboBox* m_alias;
    QLabel* m_tablesLabel;
    QListWidget* m_tables;
    QLabel* m_columnsLabel;
    QListWidget* m_columns;
    QPlainTextEdit* m_sql;
    QLabel* m_commandsLabel;
    QListWidget* m_commands;
    QLabel* m_operatorsLabel;
    QListWidget* m_operators;
    QLabel* m_queryTypeLabel;
    QComboBox* m_queryType;
    QPushButton* m_run;
    QPushButton* m_clear;
    QPushButton* m_stop;
    QTableView* m_grid;
    std::array<QToolButton*, 4> m_nav{};
    QLabel* m_countCaption;
    QLabel* m_count;
    std::array<QLabel*, SummaryCount> m_labelCaptions{};
    std::array<QLineEdit*, SummaryCount> m_labels{};
    std::array<QLabel*, SummaryCount> m_expressionCaptions{};
    std::array<QLineEdit*, SummaryCount> m_expressions{};
    QPushButton* m_optionsButton;
    QPushButton* m_print;
    QLabel* m_sheetLabel;
    QLineEdit* m_sheet;
    QPushButton* m_export;
    QLabel* m_fileName;
    TRepOF* m_options;
    TDelRepF* m_delete;
};

} // namespace orbalt::builder
