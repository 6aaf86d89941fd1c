#pragma once
// The main window's view of the open year: revenue, expenses and result of each month, and
// the cash accounts' balance at each month's end, in the program's language and direction.
// Its menu refreshes it and saves it as a picture or a PDF.

#include "YearFigures.h"

#include <QWidget>

class QChart;
class QChartView;
class QToolButton;

namespace orbalt::db {
class Notifier;
}
namespace orbalt::store {
class ActiveBooks;
}

namespace orbalt::accounts {

class YearChart : public QWidget {
    Q_OBJECT
public:
    YearChart(store::ActiveBooks& books, db::Notifier& notifier, QWidget* parent = nullptr);

    // Reads the open year's figures again; empty without an open year.
    void refresh();
    reports::YearFigures const& figures() const { return m_figures; }
    QChart* resultChart() const;
    QChart* cashChart() const;
    QToolButton* menuButton() const { return m_menuButton; }

    // Both charts as a PNG or a one-page PDF; false when the file cannot be written, and then
    // nothing is left at the path.
    bool saveImage(QString const& path);
    bool savePdf(QString const& path);

protected:
    void changeEvent(QEvent* event) override;

private:
    void draw();
    void saveAs(bool pdf);

    store::ActiveBooks& m_books;
    db::Notifier& m_notifier;
    reports::YearFigures m_figures;
    QChartView* m_resultView;
    QChartView* m_cashView;
    QToolButton* m_menuButton;
    QAction* m_refresh;
    QAction* m_savePng;
    QAction* m_savePdf;
};

} // namespace orbalt::accounts
