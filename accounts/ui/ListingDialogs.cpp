/*
 * Builds the voucher listing dialogs on one base. ListingDlg lays out a ReportRange grid, an empty
 * choices column that subclasses fill, and OK and Cancel; OK closes the dialog only when the
 * range's dates pass checkDates. selection() later reads the numbers, cost range and dates into a
 * ListingRange. ChoiceBox keeps the stored item words apart from the radio texts, so a choice
 * reads back as the stored word in any language. Each concrete dialog adds its choices in its
 * constructor and then calls retranslate(), which sets the base texts before its own.
 */
#include "ListingDialogs.h"

#include "GeneralLedger.h"   // VoucherKinds

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orbalt::accounts {

ChoiceBox::ChoiceBox(QStringList const& items, int checked, QWidget* parent) : QGroupBox(parent), m_items(items)
{
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(this);
        layout->addWidget(b);
        m_buttons << b;
    }
    // checked is used as an index directly, so it must be below items.size().
    m_buttons[checked]->setChecked(true);
    retranslate();
}

void ChoiceBox::retranslate()
{
    // Button i shows voucherWord of stored item i; the stored list itself is never changed.
    for (int i = 0; i < m_items.size(); ++i)
        m_buttons[i]->setText(voucherWord(m_items[i]));
}

// Gives the index of the first checked button, or -1 when none is checked.
int ChoiceBox::checked() const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return i;
    return -1;
}

QString ChoiceBox::checkedText() const
{
    int i = checked();
    return i < 0 ? QString() : m_items[i];
}

ListingDlg::ListingDlg(QString const& name, ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_notifier(notifier)
{
    setObjectName(name);
    auto* grid = new QGridLayout;
    // The range fills the grid from row 0 with the numbers first. Its labels 0 and 1 are retitled
    // as the number bounds in retranslate().
    m_range = std::make_unique<ReportRange>(this, grid, 0, datePicker, ReportRange::First::Numbers);
    m_choices = new QVBoxLayout;
    OkBtn = new QPushButton(this);
    CancelBtn = new QPushButton(this);
    OkBtn->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(m_choices);
    layout->addLayout(buttons);
    // Only the dates are checked before accepting, with checkDates reporting through m_notifier.
    // Number and cost bounds are checked later, by selection().
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        if (m_range->checkDates(m_notifier))
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

ListingDlg::~ListingDlg() = default;

bool ListingDlg::selection(reports::ListingRange& r) const
{
    // If either bound fails, false returns before the dates are copied, so r's dates keep their
    // earlier values.
    if (!m_range->numberRange(m_notifier, r.fromNo, r.toNo) || !m_range->costRange(m_notifier, r.costRange))
        return false;
    r.fromDate = m_range->fromDate();
    r.toDate = m_range->toDate();
    return true;
}

void ListingDlg::retranslate()
{
    m_range->retranslate();
    m_range->label(0)->setText(tr("From No :"));
    m_range->label(1)->setText(tr("To No :"));
    OkBtn->setText(tr("&OK"));
    CancelBtn->setText(tr("&Cancel"));
}

TGlQDlg::TGlQDlg(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent)
    : ListingDlg(QStringLiteral("TGlQDlg"), datePicker, notifier, parent)
{
    Continues = new QCheckBox(this);
    Continues->setObjectName(QStringLiteral("Continues"));
    choices()->addWidget(Continues);
    // Each final constructor calls retranslate(), because a call from ListingDlg's constructor
    // would reach only ListingDlg::retranslate.
    retranslate();
}

void TGlQDlg::retranslate()
{
    ListingDlg::retranslate();
    setWindowTitle(tr("Dercriped GV Report"));
    Continues->setText(tr("Print Continues Pages"));
}

TGlQDlg2::TGlQDlg2(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent)
    : ListingDlg(QStringLiteral("TGlQDlg2"), datePicker, notifier, parent)
{
    // "All" is appended after VoucherKinds, and the item at index 4 starts checked.
    VoucherType = new ChoiceBox(reports::VoucherKinds + QStringList{QStringLiteral("All")}, 4, this);
    choices()->addWidget(VoucherType);
    retranslate();
}

QString TGlQDlg2::kind() const
{
    int i = VoucherType->checked();
    // An index past VoucherKinds ("All") or -1 (none checked) gives an empty kind.
    return i >= 0 && i < int(reports::VoucherKinds.size()) ? reports::VoucherKinds[i] : QString();
}

void TGlQDlg2::retranslate()
{
    ListingDlg::retranslate();
    setWindowTitle(tr("Total GV Report"));
    VoucherType->setTitle(tr("Voucher Type"));
    VoucherType->retranslate();
}

RecListingDlg::RecListingDlg(QString const& name, bool withMethod, ui::TBrDateForm& datePicker, db::Notifier& notifier,
                             QWidget* parent)
    : ListingDlg(name, datePicker, notifier, parent)
{
    auto* row = new QHBoxLayout;
    if (withMethod) {
        // Cash/Check (index 2) starts checked; recSelection turns it into an empty method.
        PaymentMethod = new ChoiceBox({QStringLiteral("Cash"), QStringLiteral("Check"), QStringLiteral("Cash/Check")}, 2, this);
        row->addWidget(PaymentMethod);
    }
    // R/P (index 2) starts checked; recSelection turns it into an empty IsRec.
    VoucherKind = new ChoiceBox({QStringLiteral("Reciept"), QStringLiteral("Payment"), QStringLiteral("R/P")}, 2, this);
    row->addWidget(VoucherKind);
    choices()->addLayout(row);
}

bool RecListingDlg::recSelection(reports::RecSelection& s) const
{
    if (!selection(s))
        return false;
    int kind = VoucherKind->checked();
    // Index 0 gives ReceiptFlag and 1 gives PaymentFlag; 2 (R/P) or -1 gives an empty string.
    s.isRec = kind == 0 ? reports::ReceiptFlag : kind == 1 ? reports::PaymentFlag : QString();
    // Without a PaymentMethod box (the total dialog) the method is empty. With one, Cash (0) or
    // Check (1) gives the stored word, and Cash/Check (2) gives empty. -1 is also below 2 and
    // yields checkedText's empty string.
    s.method = PaymentMethod && PaymentMethod->checked() < 2 ? PaymentMethod->checkedText() : QString();
    return true;
}

void RecListingDlg::retranslate()
{
    ListingDlg::retranslate();
    VoucherKind->setTitle(tr("Type of Voucher"));
    VoucherKind->retranslate();
    // PaymentMethod is null in the total dialog, so it is retitled only when present.
    if (PaymentMethod) {
        PaymentMethod->setTitle(tr("Payment Method"));
        PaymentMethod->retranslate();
    }
}

TRecQDlg::TRecQDlg(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent)
    : RecListingDlg(QStringLiteral("TRecQDlg"), true, datePicker, notifier, parent)
{
    // RecListingDlg's constructor does not call retranslate(), so each leaf dialog does it after
    // the choices exist.
    retranslate();
}

void TRecQDlg::retranslate()
{
    RecListingDlg::retranslate();
    setWindowTitle(tr("Reciept&Payment Descriped Report"));
}

TRecQDlg2::TRecQDlg2(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent)
    : RecListingDlg(QStringLiteral("TRecQDlg2"), false, datePicker, notifier, parent)
{
    retranslate();
}

void TRecQDlg2::retranslate()
{
    RecListingDlg::retranslate();
    setWindowTitle(tr("Reciept&Payment Total Report"));
}

} // namespace orbalt::accounts
