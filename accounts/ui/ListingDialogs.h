#pragma once
// The selection dialogs of the voucher listings: voucher numbers, dates with their calendars,
// cost centres and "Disable Cost Center", then each dialog's own choices. The choices' items
// are the stored words ("Cash", "Reciept", …) and are not translated.

#include "ReportRange.h"
#include "VoucherListings.h"

#include "ui/Localized.h"

#include <QGroupBox>
#include <memory>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace orbalt::accounts {

// A radio group whose items are stored texts, shown in the window's language.
class ChoiceBox : public QGroupBox {
    Q_OBJECT
public:
    ChoiceBox(QStringList const& items, int checked, QWidget* parent);
    int checked() const;
    QString checkedText() const;            // the stored text, whatever the language
    QRadioButton* button(int index) const { return m_buttons[index]; }
    void retranslate();

private:
    QStringList m_items;
    QList<QRadioButton*> m_buttons;
};

class ListingDlg : public ui::LocalizedDialog {
    Q_OBJECT
public:
    ~ListingDlg() override;
    ReportRange& range() { return *m_range; }
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    // The ranges as chosen; false, with the number parser's message, when a number or cost
    // bound is not a whole number.
    bool selection(reports::ListingRange& range) const;

protected:
    ListingDlg(QString const& name, ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent);
    // Where a dialog puts its own choices, between the ranges and the buttons.
    QVBoxLayout* choices() const { return m_choices; }
    // The ranges and buttons; dialogs add their title and choices.
    void retranslate() override;

private:
    db::Notifier& m_notifier;
    std::unique_ptr<ReportRange> m_range;
    QVBoxLayout* m_choices;
};

// General vouchers, described: "Print Continues Pages".
class TGlQDlg : public ListingDlg {
    Q_OBJECT
public:
    TGlQDlg(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent = nullptr);
    QCheckBox* Continues;

protected:
    void retranslate() override;
};

// General vouchers, total: "Voucher Type".
class TGlQDlg2 : public ListingDlg {
    Q_OBJECT
public:
    TGlQDlg2(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent = nullptr);
    ChoiceBox* VoucherType;                 // General, Reciept, Payment, CrInv, All
    // The journal's kind, or empty for "All".
    QString kind() const;

protected:
    void retranslate() override;
};

// Receipts and payments: "Type of Voucher" in both dialogs, "Payment Method" in the described one.
class RecListingDlg : public ListingDlg {
    Q_OBJECT
public:
    ChoiceBox* VoucherKind;                 // Reciept, Payment, R/P
    ChoiceBox* PaymentMethod = nullptr;     // Cash, Check, Cash/Check
    // The ranges, IsRec and (described only) Rec_Kind as chosen; false as selection() is.
    bool recSelection(reports::RecSelection& s) const;

protected:
    RecListingDlg(QString const& name, bool withMethod, ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent);
    void retranslate() override;
};

class TRecQDlg : public RecListingDlg {
    Q_OBJECT
public:
    TRecQDlg(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent = nullptr);

protected:
    void retranslate() override;
};

class TRecQDlg2 : public RecListingDlg {
    Q_OBJECT
public:
    TRecQDlg2(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent = nullptr);

protected:
    void retranslate() override;
};

} // namespace orbalt::accounts
