#pragma once
// "Reciept Vouchers" and "Payment Vouchers": one window in two modes over RecT4 and RecTrT.
// "Create G. Voucher" turns the current voucher into a posted general voucher.

#include "AccDM.h"

#include "ui/DbNavigator.h"
#include "ui/Localized.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbalt::ui {
class FieldBinder;
class SearchWindow;
}

namespace orbalt::accounts {

class LinesGrid;
class ValueChoice;
class LinesModel;
class TLookUpAccPF;
class TLookUpCostF;

class TRecieveF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TRecieveF(TAccDM& dm, TLookUpAccPF& accounts, TLookUpCostF& costs, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TRecieveF() override;

    // Receipts ("True") or payments ("False"); the data module's RecT4 must show the same kind.
    void setReceipts(bool receipts);
    bool receipts() const { return m_receipts; }

    void openNewRecord();           // "Open New Record"
    void createGeneralVoucher();    // "Create G. Voucher"
    void pickAccount();             // pick button of the lines grid
    void pickHeaderAccount();       // "Accounts Record"
    void pickCostCentre();          // "Cost Centers"

    QLineEdit* edit(QString const& field) const;
    QDateEdit* dateEdit() const { return m_date; }
    ValueChoice* paymentMethod() const { return m_method; }
    QCheckBox* checkYear() const { return m_checkYear; }
    LinesGrid* grid() const { return m_grid; }
    ui::DbNavigator* headerNavigator() const { return m_nav; }
    ui::DbNavigator* linesNavigator() const { return m_linesNav; }
    QPushButton* createButton() const { return m_create; }
    QLabel* glLabel() const { return m_glLabel; }
    QLabel* postedMark() const { return m_posted; }
    QLabel* accountLabel() const { return m_accLabel; }
    QLabel* accountName() const { return m_accName; }
    QString totalText() const;

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void applyLock(bool locked);
    void updateView();
    void showNames();
    bool enterLines();

    TAccDM& m_dm;
    TLookUpAccPF& m_accounts;
    TLookUpCostF& m_costs;
    db::Notifier& m_notifier;
    bool m_receipts = true;
    ui::FieldBinder* m_binder;
    QLineEdit* m_no;
    QDateEdit* m_date;
    QLineEdit* m_costNo;
    QLabel* m_costName;
    QLineEdit* m_name;
    QLineEdit* m_rem;
    QLineEdit* m_accNo;
    QLabel* m_accName;
    QLabel* m_accLabel;
    ValueChoice* m_method;
    QCheckBox* m_checkYear;
    QPushButton* m_search;
    QPushButton* m_costButton;
    QPushButton* m_accButton;
    ui::DbNavigator* m_nav;
    LinesModel* m_model;
    LinesGrid* m_grid;
    ui::DbNavigator* m_linesNav;
    QPushButton* m_pick;
    QLineEdit* m_total;
    QPushButton* m_create;
    QPushButton* m_newRecord;
    QPushButton* m_exit;
    QLabel* m_glLabel;
    QLabel* m_posted;
    QList<QLabel*> m_labels;
    ui::SearchWindow* m_searchWindow;
};

} // namespace orbalt::accounts
