/*
 * Credit invoice print dialog with fixed English labels and a left-to-right layout. Three from/to
 * rows hold dates, invoice numbers and terms, and the date row gets calendar buttons that fill its
 * edits through the shared date picker. OK checks and converts the inputs into a
 * CreditInvoiceQuery, kept in m_query for query() to return. A bad date is reported through the
 * notifier and leaves the dialog open.
 */
#include "TCreditInvDlg.h"

#include "db/Notifier.h"
#include "i18n/Language.h"
#include "ui/TBrDateForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbalt::accounts {

TCreditInvDlg::TCreditInvDlg(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent)
    : QDialog(parent), m_datePicker(datePicker), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TCreditInvDlg"));
    setModal(true);
    setWindowTitle(QStringLiteral("Credit Invoices"));
    // Set explicitly so a right-to-left parent does not mirror this English-only layout.
    setLayoutDirection(Qt::LeftToRight);
    auto box = [this](char const* name, char const* text) {
        auto* e = new QLineEdit(QString::fromLatin1(text), this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_fromDate = box("FromDate", "01/01/1999");
    m_toDate = box("ToDate", "01/01/2020");
    m_fromNo = box("FromNo", "1");
    m_toNo = box("ToNo", "9999999");
    m_fromTerm = box("FromTerm", "15");
    m_toTerm = box("ToTerm", "60");
    m_noTerms = new QCheckBox(QStringLiteral("No Terms"), this);
    m_noDate = new QCheckBox(QStringLiteral("No Date"), this);
    // With "No Terms" on, the term range is disabled, and ok() leaves the terms out of the query.
    connect(m_noTerms, &QCheckBox::toggled, this, [this](bool on) {
        m_fromTerm->setEnabled(!on);
        m_toTerm->setEnabled(!on);
    });

    auto* grid = new QGridLayout;
    // Grid columns: 0 from-label, 1 from-edit, 2 its calendar button, 3 to-label, 4 to-edit, 5 its
    // calendar button.
    auto row = [&](int r, char const* from, QLineEdit* a, char const* to, QLineEdit* b, bool calendar) {
        grid->addWidget(new QLabel(QString::fromLatin1(from), this), r, 0);
        grid->addWidget(a, r, 1);
        grid->addWidget(new QLabel(QString::fromLatin1(to), this), r, 3);
        grid->addWidget(b, r, 4);
        if (calendar)
            for (auto [edit, col] : {std::pair{a, 2}, std::pair{b, 5}}) {
                auto* pick = new QToolButton(this);
                pick->setText(QStringLiteral("…"));
                connect(pick, &QToolButton::clicked, this, [this, edit] { ui::browseCalendar(m_datePicker, edit); });
                grid->addWidget(pick, r, col);
            }
    };
    row(0, "From Date", m_fromDate, "To Date", m_toDate, true);
    row(1, "From Inv No.", m_fromNo, "To Inv No.", m_toNo, false);
    row(2, "From Term", m_fromTerm, "To Term", m_toTerm, false);

    auto* language = new QGroupBox(QStringLiteral("Account Language"), this);
    m_arabic = new QRadioButton(QStringLiteral("Arabic"), language);
    m_english = new QRadioButton(QStringLiteral("English"), language);
    // English starts checked, so arabicNames is false unless Arabic is picked.
    m_english->setChecked(true);
    auto* langRow = new QHBoxLayout(language);
    langRow->addWidget(m_arabic);
    langRow->addWidget(m_english);
    auto* checks = new QHBoxLayout;
    checks->addWidget(m_noTerms);
    checks->addWidget(m_noDate);
    checks->addStretch();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &TCreditInvDlg::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(checks);
    layout->addWidget(language);
    layout->addLayout(buttons);
}

bool TCreditInvDlg::noDate() const
{
    return m_noDate->isChecked();
}

void TCreditInvDlg::ok()
{
    // Empty dates stand for the widest range.
    auto date = [](QLineEdit* edit, QDate fallback) -> std::optional<QDate> {
        // Text of spaces only counts as empty and takes the fallback.
        QString const text = edit->text().trimmed();
        if (text.isEmpty())
            return fallback;
        QDate d = QDate::fromString(text, i18n::shortDateFormat());
        // Text that does not parse in the short date format gives nullopt, which is kept apart
        // from the empty case.
        return d.isValid() ? std::optional(d) : std::nullopt;
    };
    // With both boxes empty the range runs from 1900-01-01 to 2100-01-01.
    auto from = date(m_fromDate, QDate(1900, 1, 1));
    auto to = date(m_toDate, QDate(2100, 1, 1));
    if (!from || !to) {
        m_notifier.error(QStringLiteral("  Invalid date specified"));
        return;
    }
    // Equal dates pass; only a To date strictly before From is refused.
    if (*to < *from) {
        m_notifier.error(QStringLiteral("\"TO\" date cannot be less than \"FROM\" date"));
        return;
    }
    m_query.fromDate = *from;
    m_query.toDate = *to;
    // toLongLong gives 0 for empty or non-numeric text, so a blank From number starts at 0.
    m_query.fromNo = m_fromNo->text().trimmed().toLongLong();
    // A blank To number falls back to 9999999, the same as the box's starting text; non-numeric
    // text still gives 0.
    m_query.toNo = m_toNo->text().trimmed().isEmpty() ? 9999999 : m_toNo->text().trimmed().toLongLong();
    // reset clears terms left from an earlier OK, since m_query lasts between runs.
    if (m_noTerms->isChecked())
        m_query.terms.reset();
    else
        m_query.terms = std::pair{m_fromTerm->text().trimmed(), m_toTerm->text().trimmed()};
    // Every field is filled before accept, so query() returns the full choice when exec returns.
    m_query.arabicNames = m_arabic->isChecked();
    accept();
}

} // namespace orbalt::accounts
