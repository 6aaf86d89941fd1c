#pragma once
// "Invoice Date": the date an invoice is created with, prefilled with the transaction's date.

#include "ui/Localized.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QPushButton;

namespace orbalt::stock {

class TCInvoiceDlg : public ui::LocalizedDialog {
    Q_OBJECT
public:
    explicit TCInvoiceDlg(QWidget* parent = nullptr);

    void setDate(QDate date);
    QDate date() const;
    QDateEdit* dateEdit() const { return m_date; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void retranslate() override;

private:
    QLabel* m_label;
    QDateEdit* m_date;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace orbalt::stock
