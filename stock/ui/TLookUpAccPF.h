#pragma once
// The account chooser of the stock windows: the Branch accounts ordered by name (or by number),
// with the search of the accounting program's chooser; OK, Enter or a double click returns the
// current account.

#include "StockDM.h"

#include "ui/Localized.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace orbalt::ui {
class DatasetModel;
class SearchWindow;
}

namespace orbalt::stock {

class TLookUpAccPF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TLookUpAccPF(TAccDM& dm, QWidget* parent = nullptr);
    ~TLookUpAccPF() override;

    // Acc_No of the current account; empty when the list is empty.
    QString chosenAccount() const;
    // "Order By Acc No" / "Order By Acc Name".
    void setOrderByName(bool byName);
    bool orderByName() const;
    // The list and grid shown now.
    db::Dataset& list() const;
    QTableView* grid() const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* searchButton() const { return m_searchButton; }
    ui::SearchWindow* searchWindow() const { return m_search; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAccDM& m_dm;
    std::unique_ptr<db::Dataset> m_byNumber;   // AccBQ is the list by name
    QList<db::Dataset*> m_lists;               // by number, by name
    QList<QTableView*> m_grids;
    QList<ui::DatasetModel*> m_models;
    QStackedWidget* m_pages;
    QButtonGroup* m_order;
    QRadioButton* m_byNo;
    QRadioButton* m_byName;
    QPushButton* m_searchButton;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    ui::SearchWindow* m_search;
};

} // namespace orbalt::stock
