#pragma once
// The account chooser of the stock windows: the Branch accounts ordered by name; OK, Enter or
// a double click returns the current account.

#include "StockDM.h"

#include "ui/Localized.h"

class QPushButton;
class QTableView;

namespace orbalt::ui {
class DatasetModel;
}

namespace orbalt::stock {

class TLookUpAccPF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TLookUpAccPF(TAccDM& dm, QWidget* parent = nullptr);

    // Acc_No of the current account; empty when the list is empty.
    QString chosenAccount() const;
    QTableView* grid() const { return m_grid; }
    QPushButton* okButton() const { return m_ok; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAccDM& m_dm;
    QTableView* m_grid;
    ui::DatasetModel* m_model;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace orbalt::stock
