#pragma once
// "Select a Part": the part chooser of a transaction line. Over the catalogue (Purchase, Sales
// Return) or over the stock rows joined with the catalogue (the other kinds); typing into the
// search box finds the first row whose chosen field begins with the text, ignoring case.

#include "StockDM.h"

#include "ui/Localized.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace orbalt::ui {
class DatasetModel;
}

namespace orbalt::stock {

class TSearchDlg : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TSearchDlg(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);

    // Lists the catalogue (true) or the stock rows before the chooser is shown.
    void setCatalogue(bool catalogue);
    // The list the choice is read from, positioned on it after OK.
    db::Dataset& list() const;
    // Finds the first row whose chosen field begins with `text`; false (and the message) on a miss.
    bool search(QString const& text);

    QComboBox* fieldBox() const { return m_field; }
    QLineEdit* searchBox() const { return m_search; }
    QTableView* grid() const;
    QPushButton* okButton() const { return m_ok; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString chosenField() const;

    TAccDM& m_dm;
    db::Notifier& m_notifier;
    bool m_catalogue = false;
    QComboBox* m_field;
    QLineEdit* m_search;
    QStackedWidget* m_grids;
    ui::DatasetModel* m_stockModel;
    ui::DatasetModel* m_catalogueModel;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace orbalt::stock
