#pragma once
// The stock transaction window: one page per kind with the transaction's header, its lines,
// totals and posting accounts; navigators, search, the stock check, invoices, posting to the
// journal and unlocking. The rules live in the data module; the window binds and calls.

#include "StockDM.h"

#include "ui/DbNavigator.h"
#include "ui/Localized.h"

#include <QPointer>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace orbalt::ui {
class FieldBinder;
class TBrDateForm;
}

namespace orbalt::stock {

class OrderLinesGrid;
class OrderLinesModel;
class TCInvoiceDlg;
class TLookUpAccPF;
class TSearchDlg;

class TEdOrderF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TEdOrderF(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TEdOrderF() override;

    // How the window's own dialogs are run (tests answer them without a modal loop).
    std::function<int(QDialog&)> execDialog;
    // "Print Invoice": shows the invoice of the current transaction (the main window sets it).
    std::function<void()> printInvoice;

    // The page's pieces, by the field they show (objectName = field name).
    QTabWidget* pages() const { return m_tabs; }
    QWidget* page(QString const& kind) const;
    template <typename W>
    W* control(QString const& kind, QString const& name) const { return page(kind)->findChild<W*>(name); }
    OrderLinesGrid* grid(QString const& kind) const;
    OrderLinesModel* linesModel() const { return m_model; }
    QLineEdit* kindBox(QString const& kind) const;
    QLabel* postedLabel(QString const& kind) const;
    QLabel* invoiceLabel(QString const& kind) const;
    ui::DbNavigator* editNavigator() const;    // insert … refresh, of what has the focus
    ui::DbNavigator* moveNavigator() const;    // first … last
    ui::DbNavigator* ordersNavigator() const { return m_ordEdit; }
    ui::DbNavigator* linesNavigator() const { return m_itemEdit; }
    QCheckBox* checkStock() const { return m_checkStock; }
    QLineEdit* searchNumber() const { return m_searchNo; }
    QLineEdit* searchDate() const { return m_searchDate; }
    QPushButton* searchButton() const { return m_searchButton; }
    QLineEdit* passwordBox() const { return m_password; }
    QPushButton* unlockButton() const { return m_unlock; }
    TSearchDlg& partChooser() const { return *m_partChooser; }
    TCInvoiceDlg& invoiceDialog() const { return *m_invoiceDlg; }
    TLookUpAccPF& accountChooser() const { return *m_accChooser; }
    ui::TBrDateForm& datePicker() const { return *m_datePicker; }

    // The commands of the window, as their buttons run them.
    void pickPartNo();
    void createInvoice();
    void printCurrentInvoice();
    void postToAccounts();
    void recalculateTotal();
    void search();
    void unlockPost();
    void chooseAccount(int accountNo);
    void browseCalendar(QString const& dateField);

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page;
    void buildPage(Page& p);
    void pageChanged(int index);
    void applyControls();
    void fillLists();
    void showAmounts();
    bool saveHeaderFirst();
    // A number of 0 or less typed into a transaction becomes 1.
    void orderNoAtLeastOne();
    bool refusedFrozen(bool fromCalendar);
    void followFocus(QWidget* now);
    int runDialog(QDialog& d);
    Page& current() const;

    TAccDM& m_dm;
    db::Notifier& m_notifier;
    ui::FieldBinder* m_binder;
    OrderLinesModel* m_model;
    QTabWidget* m_tabs;
    std::vector<std::unique_ptr<Page>> m_pages;
    int m_pageIndex = 0;
    bool m_switching = false;
    QStackedWidget* m_editNavs;
    QStackedWidget* m_moveNavs;
    ui::DbNavigator* m_ordEdit;
    ui::DbNavigator* m_ordMove;
    ui::DbNavigator* m_itemEdit;
    ui::DbNavigator* m_itemMove;
    QCheckBox* m_checkStock;
    QLabel* m_searchLabel;
    QLineEdit* m_searchNo;
    QLineEdit* m_searchDate;
    QPushButton* m_searchButton;
    QLabel* m_passwordLabel;
    QLineEdit* m_password;
    QPushButton* m_unlock;
    QPushButton* m_close;
    TSearchDlg* m_partChooser;
    TCInvoiceDlg* m_invoiceDlg;
    TLookUpAccPF* m_accChooser;
    ui::TBrDateForm* m_datePicker;
};

} // namespace orbalt::stock
