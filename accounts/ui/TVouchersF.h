/*
 * Declares the credit-invoice dialog, which is built entirely in its constructor. The public
 * accessors hand out its widgets so that callers can reach fields, grid and navigators directly,
 * and the two public actions match its buttons. The private helpers keep the view in step with
 * MVQ, DVQ and SDVQ and only let lines be typed under a complete, saved header.
 */
#pragma once
// "Credit Invoice": invoice headers (MVQ) and their lines (DVQ), and "Create G.Voucher", which
// writes the invoice's general voucher. The window is English only.

#include "AccDM.h"

#include "ui/DbNavigator.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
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
class LinesModel;
class TLookUpAccPF;

class TVouchersF : public QDialog {
    Q_OBJECT
public:
    TVouchersF(TAccDM& dm, TLookUpAccPF& accounts, db::Notifier& notifier, QWidget* parent = nullptr);

    void createGeneralVoucher();          // "Create G.Voucher"
    void pickAccount(bool debit);         // "Accounts Record" of the debit or the credit account

    // Finds one of the header line edits by field name; gives nullptr for the date, the terms and
    // unknown names.
    QLineEdit* edit(QString const& field) const;
    QDateEdit* dateEdit() const { return m_date; }
    QComboBox* terms() const { return m_terms; }
    LinesGrid* grid() const { return m_grid; }
    ui::DbNavigator* headerNavigator() const { return m_nav; }
    ui::DbNavigator* linesNavigator() const { return m_linesNav; }
    QPushButton* createButton() const { return m_create; }
    QLabel* glLabel() const { return m_glLabel; }
    QLabel* debitNames() const { return m_dbNames; }
    QLabel* creditNames() const { return m_crNames; }
    QString totalText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void updateView();
    bool enterLines();
    // True when MVQ has a current or inserted row with both VNo and VDate filled.
    bool headerComplete() const;
    // Runs database work, reporting engine errors; true only on success.
    bool run(std::function<void()> const& action);

    TAccDM& m_dm;
    TLookUpAccPF& m_accounts;
    db::Notifier& m_notifier;
    ui::FieldBinder* m_binder;
    QLineEdit* m_no;
    QDateEdit* m_date;
    QLineEdit* m_lpo;
    QLineEdit* m_dbAcc;
    QLineEdit* m_crAcc;
    QLineEdit* m_amount;
    QLabel* m_dbNames;
    QLabel* m_dbAddress;
    QLabel* m_crNames;
    QComboBox* m_terms;
    QCheckBox* m_posted;
    ui::DbNavigator* m_nav;
    LinesModel* m_model;
    LinesGrid* m_grid;
    ui::DbNavigator* m_linesNav;
    QLineEdit* m_total;
    QPushButton* m_search;
    QPushButton* m_create;
    QLabel* m_glLabel;
    ui::SearchWindow* m_searchWindow;
};

} // namespace orbalt::accounts
