#pragma once
// The printing dialog of the credit invoices: number, date and terms ranges, "No Terms",
// "No Date" and the language of the customer's name and address. English only.

#include "CreditInvoices.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace orbalt::ui {
class TBrDateForm;
}

namespace orbalt::db {
class Notifier;
}

namespace orbalt::accounts {

class TCreditInvDlg : public QDialog {
    Q_OBJECT
public:
    TCreditInvDlg(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent = nullptr);

    // The choice made, once "OK" accepted it.
    reports::CreditInvoiceQuery query() const { return m_query; }
    bool noDate() const;

    QLineEdit* fromDate() const { return m_fromDate; }
    QLineEdit* toDate() const { return m_toDate; }
    QLineEdit* fromNo() const { return m_fromNo; }
    QLineEdit* toNo() const { return m_toNo; }
    QLineEdit* fromTerm() const { return m_fromTerm; }
    QLineEdit* toTerm() const { return m_toTerm; }
    QCheckBox* noTermsBox() const { return m_noTerms; }
    QCheckBox* noDateBox() const { return m_noDate; }
    QRadioButton* arabic() const { return m_arabic; }
    QRadioButton* english() const { return m_english; }

    // "OK": checks the dates; the dialog stays open on a bad one.
    void ok();

private:
    ui::TBrDateForm& m_datePicker;
    db::Notifier& m_notifier;
    QLineEdit* m_fromDate;
    QLineEdit* m_toDate;
    QLineEdit* m_fromNo;
    QLineEdit* m_toNo;
    QLineEdit* m_fromTerm;
    QLineEdit* m_toTerm;
    QCheckBox* m_noTerms;
    QCheckBox* m_noDate;
    QRadioButton* m_arabic;
    QRadioButton* m_english;
    reports::CreditInvoiceQuery m_query;
};

} // namespace orbalt::accounts
