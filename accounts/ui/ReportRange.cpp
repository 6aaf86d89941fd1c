/*
 * Builds the rows that the report dialogs share into a caller's grid and reads them back. The
 * constructor creates the edits, buttons and labels, lays out six rows from a given row and wires
 * the picker and calendar buttons. The dialog then calls fillEmptyDates before showing and
 * checkDates on OK. It reads the values with costRange, numberRange, fillQuery or fromDate and
 * toDate. The widgets are parented to the dialog, which owns them; this object keeps only raw
 * pointers.
 */
#include "ReportRange.h"

#include "ui/TBrDateForm.h"

#include "i18n/Language.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orbalt::accounts {

namespace {
// The array is never read: QT_TRANSLATE_NOOP only marks the stored voucher words for translation
// extraction, in the same context that voucherWord looks them up in.
[[maybe_unused]] char const* const voucherWords[] = {
    QT_TRANSLATE_NOOP("orbalt::accounts::VoucherWords", "General"), QT_TRANSLATE_NOOP("orbalt::accounts::VoucherWords", "Reciept"),
    QT_TRANSLATE_NOOP("orbalt::accounts::VoucherWords", "Payment"), QT_TRANSLATE_NOOP("orbalt::accounts::VoucherWords", "CrInv"),
    QT_TRANSLATE_NOOP("orbalt::accounts::VoucherWords", "All"),     QT_TRANSLATE_NOOP("orbalt::accounts::VoucherWords", "R/P"),
    QT_TRANSLATE_NOOP("orbalt::accounts::VoucherWords", "Cash"),    QT_TRANSLATE_NOOP("orbalt::accounts::VoucherWords", "Check"),
    QT_TRANSLATE_NOOP("orbalt::accounts::VoucherWords", "Cash/Check"),
};
} // namespace

QString voucherWord(QString const& stored)
{
    // A word with no translation comes back as stored.
    return QCoreApplication::translate("orbalt::accounts::VoucherWords", stored.toUtf8().constData());
}

ReportRange::ReportRange(QWidget* dialog, QGridLayout* grid, int row, ui::TBrDateForm& datePicker, First first)
    : m_first(first)
{
    // With First::Numbers the picker buttons and name labels stay null, and the first pair gets
    // the object names FromNo and ToNo and an upper default of 20000 instead of 99999.
    bool const accounts = first == First::Accounts;
    auto edit = [dialog](QString const& name, QString const& text) {
        auto* e = new QLineEdit(text, dialog);
        e->setObjectName(name);
        return e;
    };
    auto button = [dialog](QString const& name) {
        auto* b = new QPushButton(dialog);
        b->setObjectName(name);
        // With autoDefault off, none of these buttons becomes the dialog's default button when it
        // takes focus.
        b->setAutoDefault(false);
        return b;
    };
    FromAccNo = edit(accounts ? QStringLiteral("FromAccNo") : QStringLiteral("FromNo"), QStringLiteral("1"));
    ToAccNo = edit(accounts ? QStringLiteral("ToAccNo") : QStringLiteral("ToNo"),
                   accounts ? QStringLiteral("99999") : QStringLiteral("20000"));
    if (accounts) {
        AccB1 = button(QStringLiteral("AccB1"));
        AccB2 = button(QStringLiteral("AccB2"));
        AccN1 = new QLabel(dialog);
        AccN2 = new QLabel(dialog);
        for (QLabel* name : {AccN1, AccN2}) {
            name->setMinimumWidth(160);
            name->setStyleSheet(QStringLiteral("color: grey"));
        }
    }
    FromDate = edit(QStringLiteral("FromDate"), QStringLiteral("01/01/1988"));
    ToDate = edit(QStringLiteral("ToDate"), QStringLiteral("01/01/2100"));
    FromCalendar = button(QStringLiteral("FromCalendar"));
    ToCalendar = button(QStringLiteral("ToCalendar"));
    FromCostNo = edit(QStringLiteral("FromCostNo"), QStringLiteral("1"));
    ToCostNo = edit(QStringLiteral("ToCostNo"), QStringLiteral("20000"));
    DisableCost = new QCheckBox(dialog);
    DisableCost->setObjectName(QStringLiteral("DisableCost"));
    // Checked from the start, so the cost-centre filter is off until the user clears the box.
    DisableCost->setChecked(true);
    for (auto& l : m_labels)
        l = new QLabel(dialog);

    // Six rows of up to four columns; null cells, such as the missing account widgets, are
    // skipped, so the grid receives only widgets that exist.
    QWidget* rows[][4] = {
        {m_labels[0], FromAccNo, AccB1, AccN1}, {m_labels[1], ToAccNo, AccB2, AccN2},
        {m_labels[2], FromDate, FromCalendar, nullptr}, {m_labels[3], ToDate, ToCalendar, nullptr},
        {m_labels[4], FromCostNo, DisableCost, nullptr}, {m_labels[5], ToCostNo, nullptr, nullptr},
    };
    for (auto const& r : rows) {
        for (int c = 0; c < 4; ++c)
            if (r[c])
                grid->addWidget(r[c], row, c);
        ++row;
    }
    m_nextRow = row;
    // Starts with no picker, so the Accounts Record buttons stay disabled until setAccountPicker
    // gets one.
    setAccountPicker({});

    auto pick = [this](bool from) {
        // The picker is looked up at click time, so one set later takes over without reconnecting;
        // a pick that returns nothing leaves both the number and the name label as they were.
        if (!m_picker)
            return;
        if (auto chosen = m_picker(from)) {
            (from ? FromAccNo : ToAccNo)->setText(chosen->number);
            (from ? AccN1 : AccN2)->setText(chosen->name);
        }
    };
    if (accounts) {
        QObject::connect(AccB1, &QPushButton::clicked, dialog, [pick] { pick(true); });
        QObject::connect(AccB2, &QPushButton::clicked, dialog, [pick] { pick(false); });
    }
    // These lambdas hold datePicker by reference, so the date form must outlive the dialog; with
    // the dialog as context they are disconnected when it is destroyed.
    QObject::connect(FromCalendar, &QPushButton::clicked, dialog, [this, &datePicker] { ui::browseCalendar(datePicker, FromDate); });
    QObject::connect(ToCalendar, &QPushButton::clicked, dialog, [this, &datePicker] { ui::browseCalendar(datePicker, ToDate); });
    retranslate();
}

void ReportRange::setAccountPicker(AccountPicker picker)
{
    m_picker = std::move(picker);
    for (QPushButton* b : {AccB1, AccB2})
        if (b)
            b->setEnabled(bool(m_picker));
}

void ReportRange::fillEmptyDates()
{
    if (FromDate->text().trimmed().isEmpty())
        FromDate->setText(QStringLiteral("01/01/1988"));
    if (ToDate->text().trimmed().isEmpty())
        ToDate->setText(QStringLiteral("01/01/2100"));
}

QDate ReportRange::fromDate() const
{
    // Text that does not match the current short-date format gives an invalid QDate, which
    // checkDates reports.
    return QDate::fromString(FromDate->text().trimmed(), i18n::shortDateFormat());
}

QDate ReportRange::toDate() const
{
    return QDate::fromString(ToDate->text().trimmed(), i18n::shortDateFormat());
}

void ReportRange::hideAccountRange()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_labels[0], m_labels[1], FromAccNo, ToAccNo, AccB1, AccB2, AccN1, AccN2})
        w->hide();
}

void ReportRange::hideFromDate()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_labels[2], FromDate, FromCalendar})
        w->hide();
}

bool ReportRange::checkDates(db::Notifier& notifier, DateMessages const& messages) const
{
    QDate from = fromDate(), to = toDate();
    // An empty From date passes only when the messages allow it; the To date must always parse.
    bool blankFrom = messages.blankFromAllowed && FromDate->text().trimmed().isEmpty();
    if ((!from.isValid() && !blankFrom) || !to.isValid()) {
        notifier.warn(messages.wrongDate);
        return false;
    }
    // A To date of 30 December 1899 skips the order check, so any From date passes with it.
    if (to != QDate(1899, 12, 30) && from > to) {
        notifier.warn(messages.fromAfterTo);
        return false;
    }
    return true;
}

namespace {

// Both edits as whole numbers; otherwise the number parser's message for the first that is not.
bool wholeNumbers(db::Notifier& notifier, QLineEdit* fromEdit, QLineEdit* toEdit, qint64& from, qint64& to)
{
    bool okFrom = false, okTo = false;
    // toInt parses as int, so a number outside the int range fails like non-digit text even though
    // the outputs are qint64; a failed parse stores zero.
    from = fromEdit->text().trimmed().toInt(&okFrom);
    to = toEdit->text().trimmed().toInt(&okTo);
    // From is checked before To, so only the first bad edit is reported, and the message quotes
    // its untrimmed text.
    for (auto [ok, edit] : {std::pair{okFrom, fromEdit}, std::pair{okTo, toEdit}})
        if (!ok) {
            notifier.error(QStringLiteral("'%1' is not a valid integer value").arg(edit->text()));
            return false;
        }
    return true;
}

} // namespace

bool ReportRange::costRange(db::Notifier& notifier, std::optional<reports::CostRange>& range) const
{
    qint64 from = 0, to = 0;
    if (!wholeNumbers(notifier, FromCostNo, ToCostNo, from, to))
        return false;
    // With the bounds 5 and 12 and the box cleared, the range becomes CostRange{5, 12}.
    range = DisableCost->isChecked() ? std::nullopt : std::optional<reports::CostRange>(reports::CostRange{int(from), int(to)});
    return true;
}

bool ReportRange::numberRange(db::Notifier& notifier, qint64& from, qint64& to) const
{
    return wholeNumbers(notifier, FromAccNo, ToAccNo, from, to);
}

void ReportRange::retranslate()
{
    char const* labels[] = {QT_TR_NOOP("From Account No :"), QT_TR_NOOP("To :"), QT_TR_NOOP("From Date :"),
                            QT_TR_NOOP("To Date :"), QT_TR_NOOP("From Cost No :"), QT_TR_NOOP("To Cost No :")};
    // With First::Numbers the first two captions belong to the dialog, so only labels 2 to 5 are
    // set here.
    for (int i = m_first == First::Accounts ? 0 : 2; i < 6; ++i)
        m_labels[i]->setText(tr(labels[i]));
    for (QPushButton* b : {AccB1, AccB2})
        if (b)
            b->setText(tr("Accounts Record"));
    FromCalendar->setText(tr("Browse calendar"));
    ToCalendar->setText(tr("Browse calendar"));
    DisableCost->setText(tr("Disable Cost Center"));
}

} // namespace orbalt::accounts
