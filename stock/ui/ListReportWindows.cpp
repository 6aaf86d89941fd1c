/*
 * Builds the range dialogs that some stock listings ask for, and registers one runner per listing
 * report. A TListRangeDlg is built for one Range kind: text boxes in from/to pairs for items (one
 * pair) and stores (three pairs), or two lists for unit kinds and vendors. The lists are refilled
 * from the year each time choose() runs. choose() shows the dialog, accept() checks the numeric
 * store boxes, and on OK the range is written into a ListingChoices. Each runner asks its dialog
 * first, if it has one, then builds the listing with the current layout options and hands it to
 * the output.
 */
#include "ListReportWindows.h"

#include "StockReportWindows.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::stock {

using reports::StockListing;

namespace {

// The whole number in a box, or nothing.
std::optional<qint64> wholeNumber(QLineEdit const* edit)
{
    // Spaces around the number are ignored. For example, " 42 " gives 42, while "4.2", an empty
    // box or a value beyond qint64 gives nothing.
    bool ok = false;
    qint64 n = edit->text().trimmed().toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

} // namespace

TListRangeDlg::TListRangeDlg(Range range, TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_range(range), m_dm(dm), m_notifier(notifier)
{
    setObjectName(QStringLiteral("TListRangeDlg"));
    auto* layout = new QVBoxLayout(this);
    // Each pair gets a caption, stored in m_captions in call order, and a two-row form. The
    // From/To labels keep their untranslated text in the "source" property, so retranslate can
    // pick the right translation.
    auto addPair = [&](QString const& from, QString const& to, QWidget* a, QWidget* b) {
        auto* caption = new QLabel(this);
        m_captions << caption;
        layout->addWidget(caption);
        auto* form = new QFormLayout;
        for (auto [text, w] : {std::pair{from, a}, std::pair{to, b}}) {
            auto* label = new QLabel(this);
            m_boundLabels << label;
            label->setProperty("source", text);
            form->addRow(label, w);
        }
        layout->addLayout(form);
    };
    // The boxes start with the given defaults and go into m_edits in from, to order, so pair k
    // sits at indexes 2k and 2k+1.
    auto addEdits = [&](char const* from, char const* to) {
        auto* a = new QLineEdit(QString::fromLatin1(from), this);
        auto* b = new QLineEdit(QString::fromLatin1(to), this);
        m_edits << a << b;
        addPair(QStringLiteral("From"), QStringLiteral("To"), a, b);
    };
    switch (range) {
    case Range::Items:
        addEdits("", "zzzzzzzzz");
        break;
    case Range::Stores:
        // Three pairs, captioned in retranslate as stores, parts and quantity, in that order.
        addEdits("1", "99999999");
        addEdits("", "zzzzzzzzzz");
        addEdits("1", "99999999");
        break;
    case Range::UnitKinds:
    case Range::Vendors:
        m_from = new QComboBox(this);
        m_to = new QComboBox(this);
        addPair(QStringLiteral("From"), QStringLiteral("To"), m_from, m_to);
        break;
    }
    // Only the unit-kind and vendor dialogs have lists; for the other kinds both pointers stay
    // null and are skipped.
    for (QComboBox* box : {m_from, m_to})
        if (box)
            box->setMinimumWidth(220);
    for (QLabel* l : m_boundLabels)
        l->setMinimumWidth(40);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TListRangeDlg::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TListRangeDlg::retranslate()
{
    switch (m_range) {
    case Range::Items:
        setWindowTitle(tr("Items Range"));
        m_captions[0]->setText(tr("Items With Number Ranging:"));
        break;
    case Range::Stores:
        setWindowTitle(tr("Stores Range"));
        m_captions[0]->setText(tr("Stores With Number Ranging:"));
        m_captions[1]->setText(tr("Parts With Number Ranging:"));
        m_captions[2]->setText(tr("Quantity With Number Ranging:"));
        break;
    case Range::UnitKinds:
        setWindowTitle(tr("Unit Kind Query"));
        m_captions[0]->setText(tr("Unit Kind Range"));
        break;
    case Range::Vendors:
        setWindowTitle(tr("Vendor Range"));
        m_captions[0]->setText(tr("Vendor Range"));
        break;
    }
    for (QLabel* l : m_boundLabels)
        l->setText(l->property("source").toString() == u"From" ? tr("From") : tr("To"));
    for (QLineEdit* e : m_edits)
        e->setLayoutDirection(Qt::LeftToRight);   // numbers and codes
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
}

void TListRangeDlg::fillLists()
{
    // A list offers what the year holds now; a bound stays empty until its list is used.
    for (QComboBox* box : {m_from, m_to}) {
        // The chosen entry is kept by its data. After the refill, the same unit kind or vendor
        // number is selected again if it is still there; otherwise none is selected, because
        // findData gives -1.
        QVariant const chosen = box->currentData();
        box->clear();
        if (m_range == Range::UnitKinds) {
            for (QString const& kind : reports::unitKinds(m_dm.AccDB()))
                box->addItem(kind, kind);
        } else {
            for (auto const& v : reports::vendorChoices(m_dm.AccDB()))
                box->addItem(v.name, v.vendorNo);
        }
        box->setCurrentIndex(chosen.isValid() ? box->findData(chosen) : -1);
    }
}

void TListRangeDlg::accept()
{
    for (QLineEdit* e : m_edits) {
        // In the stores dialog, the store and quantity pairs (edits 0, 1, 4 and 5) must be whole
        // numbers, while the part pair (2 and 3) is free text. The other kinds check nothing.
        bool const numeric = m_range == Range::Stores && e != m_edits[2] && e != m_edits[3];
        if (numeric && !wholeNumber(e)) {
            // The first bad box is reported and focused, and the dialog stays open.
            m_notifier.error(QStringLiteral("'%1' is not a valid integer value").arg(e->text()));
            e->setFocus();
            return;
        }
    }
    QDialog::accept();
}

bool TListRangeDlg::choose(reports::ListingChoices& choices)
{
    // Dialogs with lists refill them first; if that attempt fails, the dialog is not shown and the
    // report is not run.
    if (m_from && !m_dm.attempt([this] { fillLists(); }))
        return false;
    if (exec() != QDialog::Accepted)
        return false;
    switch (m_range) {
    case Range::Items:
        choices.items = {m_edits[0]->text(), m_edits[1]->text()};
        break;
    case Range::Stores:
        // These dereferences rely on accept() having already accepted the four numeric boxes.
        choices.stores = {*wholeNumber(m_edits[0]), *wholeNumber(m_edits[1]), m_edits[2]->text(), m_edits[3]->text(),
                          *wholeNumber(m_edits[4]), *wholeNumber(m_edits[5])};
        break;
    case Range::UnitKinds:
        // A bound with no entry chosen carries no data and gives an empty string.
        choices.unitKinds = {m_from->currentData().toString(), m_to->currentData().toString()};
        break;
    case Range::Vendors:
        choices.vendors = {m_from->currentData().toString(), m_to->currentData().toString()};
        break;
    }
    return true;
}

// The four dialogs are made once and shared by the runners that name them. A range chosen for one
// report therefore reappears for another report of the same kind, for example Items Report and
// Items Quantity.
void addListAndTotalReports(ReportRunners& runners, TAccDM& dm, db::Notifier& notifier, ReportOutput& output, QWidget* parent)
{
    using Range = TListRangeDlg::Range;
    auto* items = new TListRangeDlg(Range::Items, dm, notifier, parent);
    auto* stores = new TListRangeDlg(Range::Stores, dm, notifier, parent);
    auto* kinds = new TListRangeDlg(Range::UnitKinds, dm, notifier, parent);
    auto* vendors = new TListRangeDlg(Range::Vendors, dm, notifier, parent);
    struct Entry {
        char const* name;
        StockListing which;
        TListRangeDlg* dialog;
    };
    Entry const entries[] = {
        {"Stores Report", StockListing::Stores, nullptr},
        {"Vendors Report", StockListing::Vendors, nullptr},
        {"Master Items Report", StockListing::MasterItems, nullptr},
        {"Employees Report", StockListing::Employees, nullptr},
        {"Customers Report", StockListing::Customers, nullptr},
        {"Items Report", StockListing::Items, items},
        {"Stores Stock", StockListing::StoresStock, stores},
        {"Items Report2", StockListing::Items2, stores},
        {"Items Quantity", StockListing::ItemsQuantity, items},
        {"Ending Stock", StockListing::Ending, nullptr},
        {"Items Total Report", StockListing::ItemsTotal, items},
        {"UnitKind Total Report", StockListing::UnitKindTotal, kinds},
        {"Vendor Total Report", StockListing::VendorTotal, vendors},
    };
    for (Entry const& e : entries) {
        // Each runner copies its entry but refers to dm and output, which must outlive the
        // runners.
        runners.insert(QString::fromLatin1(e.name), [&dm, &output, e](ReportAction action) {
            reports::ListingChoices choices;
            // A cancelled dialog ends the run with nothing shown.
            if (e.dialog && !e.dialog->choose(choices))
                return;
            dm.attempt([&] {
                // The layout options are read on each run, so a language change between runs shows
                // in both the listing and its title.
                reports::LayoutOptions const options = currentLayout(dm);
                auto layout = reports::makeListing(dm.AccDB(), e.which, choices, options);
                output.show(*layout, reports::listingTitle(e.which, options.language), action);
            });
        });
    }
}

} // namespace orbalt::stock
