#pragma once
// The two browsing windows of the stock program: the orders of each client ("Client / Ord")
// and the fast items query (an item and its quantity in every store). Both read only; each has
// its own queries, opened when it shows and closed when it closes.

#include "StockDM.h"

#include "ui/DbNavigator.h"
#include "ui/Localized.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace orbalt::ui {
class DatasetModel;
}

namespace orbalt::stock {

class TRangeDlg;

class TOrdByCustF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TOrdByCustF(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TOrdByCustF() override;

    db::Dataset& clients() { return *m_clients; }
    db::Dataset& orders() { return *m_orders; }
    QTableView* clientGrid() const { return m_clientGrid; }
    QTableView* orderGrid() const { return m_orderGrid; }
    ui::DbNavigator* navigator() const;          // of the grid that has the focus
    QPushButton* activateButton() const { return m_activate; }
    QPushButton* defineButton() const { return m_define; }
    TRangeDlg& rangeDialog() const { return *m_range; }

    // "&Define Query": asks for the dates, then applies the toggle.
    void defineQuery();
    // The client list by the toggle: the clients with transactions in the dates, or all.
    void applyQuery();

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void openClients(bool query);

    TAccDM& m_dm;
    db::Notifier& m_notifier;
    std::unique_ptr<db::Dataset> m_clients;
    std::unique_ptr<db::Dataset> m_orders;
    ui::DatasetModel* m_clientModel;
    ui::DatasetModel* m_orderModel;
    QTableView* m_clientGrid;
    QTableView* m_orderGrid;
    ui::DbNavigator* m_clientNav;
    ui::DbNavigator* m_orderNav;
    QStackedWidget* m_navs;
    QPushButton* m_activate;
    QPushButton* m_define;
    QPushButton* m_close;
    TRangeDlg* m_range;
};

class TFastQueryF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TFastQueryF(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TFastQueryF() override;

    db::Dataset& items() { return *m_items; }
    db::Dataset& stock() { return *m_stock; }
    QTableView* itemGrid() const { return m_itemGrid; }
    QTableView* stockGrid() const { return m_stockGrid; }
    QComboBox* searchField() const { return m_searchBy; }
    QLineEdit* searchBox() const { return m_search; }
    QLabel* totalQuantity() const { return m_totalQty; }
    QLabel* totalPrice() const { return m_totalPrice; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void showTotals();

    TAccDM& m_dm;
    std::unique_ptr<db::Dataset> m_items;
    std::unique_ptr<db::Dataset> m_stock;
    ui::DatasetModel* m_itemModel;
    ui::DatasetModel* m_stockModel;
    QTableView* m_itemGrid;
    QTableView* m_stockGrid;
    ui::DbNavigator* m_nav;
    QLabel* m_searchLabel;
    QComboBox* m_searchBy;
    QLineEdit* m_search;
    QLabel* m_totalQtyLabel;
    QLabel* m_totalPriceLabel;
    QLabel* m_totalQty;
    QLabel* m_totalPrice;
    QPushButton* m_close;
};

} // namespace orbalt::stock
