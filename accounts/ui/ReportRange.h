#pragma once
// What the report dialogs share: the account range with its "Accounts Record" buttons, the date
// range with its calendars, the cost-centre range and its "Disable Cost Center" box, and the
// checks made before a report runs.

#include "TrialBalance.h"   // CostRange

#include "db/Notifier.h"

#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <functional>
#include <optional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace orbalt::ui {
class TBrDateForm;
}

namespace orbalt::accounts {

// Shows the account picker for the "from" (true) or the "to" bound; the chosen account's
// number and name, nothing when cancelled.
struct PickedAccount {
    QString number, name;
};
using AccountPicker = std::function<std::optional<PickedAccount>(bool from)>;

// What a dialog says about its dates (the trial balance's Arabic messages unless given).
struct DateMessages {
    QString wrongDate = QStringLiteral("  تاريخ خاطئ");
    QString fromAfterTo = QStringLiteral("\"من\" لا يمكن أن تكون أقل من \"الى\" التاريخ");
    bool blankFromAllowed = false;      // an empty From date passes (from the very beginning)
};

// A word the vouchers store ("General", "Reciept", "Cash", "All", …) as the window shows it
// in the current language; what is stored stays English.
QString voucherWord(QString const& stored);

class ReportRange {
    Q_DECLARE_TR_FUNCTIONS(orbalt::accounts::ReportRange)
public:
    // What the first pair of edits holds: account numbers (with the "Accounts Record" buttons)
    // or voucher numbers (defaults 1 and 20000, captions set by the dialog through label()).
    enum class First { Accounts, Numbers };
    // Adds its rows to the grid, from row `row`.
    ReportRange(QWidget* dialog, QGridLayout* grid, int row, ui::TBrDateForm& datePicker, First first = First::Accounts);

    QLineEdit* FromAccNo;
    QLineEdit* ToAccNo;
    QPushButton* AccB1 = nullptr;           // these four: accounts only
    QPushButton* AccB2 = nullptr;
    QLabel* AccN1 = nullptr;
    QLabel* AccN2 = nullptr;
    QLineEdit* FromDate;
    QLineEdit* ToDate;
    QPushButton* FromCalendar;
    QPushButton* ToCalendar;
    QLineEdit* FromCostNo;
    QLineEdit* ToCostNo;
    QCheckBox* DisableCost;

    int nextRow() const { return m_nextRow; }
    // The "Accounts Record" buttons are live only with a picker.
    void setAccountPicker(AccountPicker picker);
    // Empty dates become 01/01/1988 and 01/01/2100.
    void fillEmptyDates();
    // Hides the account rows (a report over the whole chart) or the From date row.
    void hideAccountRange();
    void hideFromDate();
    // The dates must read as short dates and From must not be after To (a To date of zero
    // is not compared); otherwise the dialog's message. True when they pass.
    bool checkDates(db::Notifier& notifier, DateMessages const& messages = {}) const;
    QDate fromDate() const;
    QDate toDate() const;
    // Both bounds must be whole numbers, even when the filter is off: false and the number
    // parser's message otherwise. With the filter off the range is left empty.
    bool costRange(db::Notifier& notifier, std::optional<reports::CostRange>& range) const;
    // The account range, dates and cost range into a report's query; false (after the cost
    // bounds' message) when a cost bound is no whole number.
    template <typename Query>
    bool fillQuery(db::Notifier& notifier, Query& q) const
    {
        if (!costRange(notifier, q.costRange))
            return false;
        q.fromAcc = FromAccNo->text();
        q.toAcc = ToAccNo->text();
        q.fromDate = fromDate();
        q.toDate = toDate();
        return true;
    }
    // The first pair as whole numbers, with the same check and message as the cost bounds.
    bool numberRange(db::Notifier& notifier, qint64& from, qint64& to) const;
    QLabel* label(int row) const { return m_labels[row]; }
    void retranslate();

private:
    First m_first;
    QLabel* m_labels[6];
    AccountPicker m_picker;
    int m_nextRow;
};

} // namespace orbalt::accounts
