#pragma once
// The range dialogs of the stock documents and cards. One class serves them all: each report
// has its own instance (so its choices are kept between uses) showing the rows it needs.

#include "StockCards.h"
#include "StockDocuments.h"

#include "ui/Localized.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace orbalt::db {
class Notifier;
}
namespace orbalt::ui {
class TBrDateForm;
}

namespace orbalt::stock {

class TRangeDlg : public ui::LocalizedDialog {
    Q_OBJECT
public:
    enum class Mode { ItemCard, StoreCard, Transfers, VendorCard, Orders, Clients };
    TRangeDlg(Mode mode, db::Notifier& notifier, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    QLineEdit* fromDate() const { return m_fromDate; }
    QLineEdit* toDate() const { return m_toDate; }
    QLineEdit* fromNo() const { return m_fromNo; }
    QLineEdit* toNo() const { return m_toNo; }
    QLineEdit* fromOrder() const { return m_fromOrder; }
    QLineEdit* toOrder() const { return m_toOrder; }
    QComboBox* kindBox() const { return m_kind; }
    QComboBox* invoiceBox() const { return m_invoice; }
    QLabel* rangeLabel() const { return m_rangeLabel; }

    // "OK": checks dates and numbers; the dialog stays open with a message on a bad one.
    void ok();

    // The choices, once "OK" accepted them.
    reports::CardQuery cardQuery() const { return m_card; }
    reports::VendorQuery vendorQuery() const { return m_vendor; }
    reports::OrdersQuery ordersQuery() const { return m_orders; }
    QDate from() const { return m_card.fromDate; }
    QDate to() const { return m_card.toDate; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;

private:
    QDate defaultFrom() const;
    bool hasKind() const { return m_mode == Mode::ItemCard || m_mode == Mode::StoreCard || m_mode == Mode::Orders; }

    Mode m_mode;
    db::Notifier& m_notifier;
    ui::TBrDateForm* m_datePicker;
    QLabel* m_dateLabel;
    QLabel* m_rangeLabel;
    QLabel* m_orderLabel;
    QList<QLabel*> m_fromLabels, m_toLabels;
    QLabel* m_kindLabel = nullptr;
    QLabel* m_invoiceLabel = nullptr;
    QLineEdit* m_fromDate;
    QLineEdit* m_toDate;
    QLineEdit* m_fromNo;
    QLineEdit* m_toNo;
    QLineEdit* m_fromOrder;
    QLineEdit* m_toOrder;
    QComboBox* m_kind;
    QComboBox* m_invoice;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    reports::CardQuery m_card;
    reports::VendorQuery m_vendor;
    reports::OrdersQuery m_orders;
};

} // namespace orbalt::stock
