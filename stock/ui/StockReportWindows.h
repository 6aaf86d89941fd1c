#pragma once
// How the stock program shows its reports: a report is run by name from one of the two report
// choice windows or a tool-bar button, asks its dialog, computes its rows and is previewed or
// printed. Each group of reports registers its runners; names without one stay disabled.

#include "StockDM.h"
#include "StockLayout.h"

#include "report/BandedReport.h"
#include "ui/Localized.h"

#include <QMap>
#include <functional>

class QListWidget;
class QPushButton;

namespace orbalt::stock {

enum class ReportAction { View, Print };

// Previews or prints rendered reports. Tests replace the two functions.
struct ReportOutput {
    std::function<void(report::Document, QString const& title, Qt::LayoutDirection)> preview;
    std::function<void(report::Document, QString const& title)> print;

    explicit ReportOutput(QWidget* parent);
    // Renders the layout; a report without pages shows nothing.
    void show(report::BandedReport& layout, QString const& title, ReportAction action);
};

// The layout options of the program now: its language and the open company.
reports::LayoutOptions currentLayout(TAccDM& dm);

// Runners of the stock reports by their English names ("Item Card", "Orders Report", …).
using ReportRunner = std::function<void(ReportAction)>;
using ReportRunners = QMap<QString, ReportRunner>;

// Documents and cards (CardWindows.cpp) and lists and totals (ListReportWindows.cpp) add theirs.
void addDocumentAndCardReports(ReportRunners& runners, TAccDM& dm, db::Notifier& notifier, ReportOutput& output,
                               QWidget* parent);
void addListAndTotalReports(ReportRunners& runners, TAccDM& dm, db::Notifier& notifier, ReportOutput& output,
                            QWidget* parent);

// A report choice window: the report names, "&Print", "&View" and "&Cancel". A name without a
// runner is listed disabled.
class TMainPickRpt : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TMainPickRpt(QString const& title, QStringList const& names, ReportRunners const& runners, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* viewButton() const { return m_view; }

protected:
    void retranslate() override;

private:
    void run(ReportAction action);

    QStringList m_names;
    ReportRunners const& m_runners;
    QListWidget* m_list;
    QPushButton* m_print;
    QPushButton* m_view;
    QPushButton* m_cancel;
};

} // namespace orbalt::stock
