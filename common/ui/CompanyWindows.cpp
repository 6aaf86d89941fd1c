/*
 * Builds the company windows over the master database. TCompF2 edits CompData rows on one tab and
 * lists each company's years from AliasData on another. The year list follows the current company
 * through Comp_No and Alias_CN. Its datasets are created on the first show, opened on every show,
 * and settled and closed on hide. TCompSearchF, a child of TCompF2, moves the company dataset to a
 * matching row by the dialog's sort field. TLookUpCompF lists companies and their years and asks
 * the active books to switch to the selected pair.
 */
#include "CompanyWindows.h"

#include "Appearance.h"
#include "DatasetModel.h"
#include "DbNavigator.h"
#include "FieldBinder.h"
#include "GuiNotifier.h"

#include "schema/Schema.h"
#include "store/Store.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orbalt::ui {

namespace {

using schema::table;

// The "No / Name / Address" choice of an order, the first one taken.
QHBoxLayout* orderRow(QWidget* parent, QLabel* label, QButtonGroup* group, QList<QRadioButton*>& buttons)
{
    // Button ids 0 to 2 are what sort() turns back into CompanySort; their order matches
    // sortNames.
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(parent);
        group->addButton(r, i);
        buttons << r;
        row->addWidget(r);
    }
    buttons[0]->setChecked(true);
    return row;
}

// One row of the company form. The array order is also the order of the labels that retranslate
// fills.
struct CompanyField {
    char const* field;
    char const* label;
    int maxLength;
    bool number;
};

// The strings are marked in the TCompF2 context so that tr() in retranslate finds their
// translations.
const CompanyField companyFields[] = {
    {"Comp_No", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "No"), 5, true},
    {"Comp_AName", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Name"), 50, false},
    {"Comp_Addr", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Address"), 70, false},
    {"Comp_Mang", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Manager"), 50, false},
    {"Comp_Phone1", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Phone 1"), 15, true},
    {"Comp_Phone2", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Phone 2"), 15, true},
    {"Comp_Phone3", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Phone 3"), 15, true},
    {"Comp_Fax", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Fax"), 15, true},
    {"Comp_Mail", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Postal Address"), 50, false},
    {"Comp_Rem", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Remarks"), 100, false},
    {"Comp_Acc1", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Account 1"), 10, false},
    {"Comp_Acc2", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Account 2"), 10, false},
    {"Comp_Acc3", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Account 3"), 10, false},
    {"Comp_Acc4", QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Account 4"), 10, false},
};

const char* const sortNames[] = {
    QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "No"),
    QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Name"),
    QT_TRANSLATE_NOOP("orbalt::ui::TCompF2", "Address"),
};

// A pending edit is kept when a window closes: posted, or reported and abandoned.
void settle(db::Dataset& ds, db::Notifier& notifier)
{
    if (!ds.isActive())
        return;
    // An unmodified edit or insert is cancelled rather than posted, so an untouched new row is not
    // stored.
    try {
        if (ds.isModified())
            ds.post();
        else
            ds.cancel();
    } catch (db::EngineError const& e) {
        reportEngineError(notifier, e);
        // A rejected post is cancelled after the report, so closing never leaves the dataset
        // mid-edit.
        ds.cancel();
    } catch (db::Abort const&) {
        ds.cancel();
    }
}

} // namespace

QString companySortField(CompanySort sort)
{
    switch (sort) {
    case CompanySort::Name: return QStringLiteral("Comp_AName");
    case CompanySort::Address: return QStringLiteral("Comp_Addr");
    case CompanySort::No: break;
    }
    // No, and any value outside the switch, sorts by company number.
    return QStringLiteral("Comp_No");
}

// ---- TCompF2 ---------------------------------------------------------------------------

TCompF2::TCompF2(store::ActiveBooks& books, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_books(books), m_notifier(notifier)
{
    // Only the first character of the working folder is kept; for example, "c:/books" gives "C".
    // It is the drive written into new rows until a viewed row supplies one.
    m_drive = QDir::currentPath().left(1).toUpper();
    m_tabs = new QTabWidget(this);

    // Company tab
    auto* company = new QWidget;
    // Stays empty until ensureTables adds the navigator.
    m_navSlot = new QVBoxLayout;
    auto* form = new QFormLayout;
    for (auto const& f : companyFields) {
        auto* edit = new QLineEdit(company);
        edit->setMaxLength(f.maxLength);
        if (f.number)
            edit->setValidator(QString::fromLatin1(f.field) == u"Comp_No" ? static_cast<QValidator*>(new QIntValidator(0, 99999, edit))
                                                                         : new QDoubleValidator(edit));
        auto* label = new QLabel(company);
        form->addRow(label, edit);
        // The edits and labels are kept in companyFields order, which retranslate relies on for
        // the label texts.
        m_edits << std::pair{QString::fromLatin1(f.field), edit};
        m_editLabels << label;
    }
    m_sortLabel = new QLabel(company);
    m_sortGroup = new QButtonGroup(this);
    auto* sortRow = orderRow(company, m_sortLabel, m_sortGroup, m_sortButtons);
    m_searchButton = new QPushButton(company);
    sortRow->addStretch();
    sortRow->addWidget(m_searchButton);
    auto* companyLayout = new QVBoxLayout(company);
    companyLayout->addLayout(m_navSlot);
    companyLayout->addLayout(form);
    companyLayout->addLayout(sortRow);

    // Financial Years tab
    auto* yearsTab = new QWidget;
    m_noLabel = new QLabel(yearsTab);
    m_nameLabel = new QLabel(yearsTab);
    m_yearCompNo = new QLineEdit(yearsTab);
    m_yearCompName = new QLineEdit(yearsTab);
    m_yearCompNo->setReadOnly(true);
    m_yearCompName->setReadOnly(true);
    m_gridLabel = new QLabel(yearsTab);
    m_yearGrid = new QTableView(yearsTab);
    m_yearGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_yearGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_yearGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_yearGrid->horizontalHeader()->setStretchLastSection(true);
    m_newYearLabel = new QLabel(yearsTab);
    m_newYear = new QSpinBox(yearsTab);
    m_newYear->setRange(0, 10000);
    // The default year is only a starting value; takeYearFromGrid overwrites it when a year row is
    // taken.
    m_newYear->setValue(2002);
    m_addYear = new QPushButton(yearsTab);
    m_deleteYear = new QPushButton(yearsTab);
    auto* head = new QGridLayout;
    head->addWidget(m_noLabel, 0, 0);
    head->addWidget(m_yearCompNo, 0, 1);
    head->addWidget(m_nameLabel, 1, 0);
    head->addWidget(m_yearCompName, 1, 1);
    auto* yearButtons = new QHBoxLayout;
    yearButtons->addWidget(m_newYearLabel);
    yearButtons->addWidget(m_newYear);
    yearButtons->addStretch();
    yearButtons->addWidget(m_addYear);
    yearButtons->addWidget(m_deleteYear);
    auto* yearsLayout = new QVBoxLayout(yearsTab);
    yearsLayout->addLayout(head);
    yearsLayout->addWidget(m_gridLabel);
    yearsLayout->addWidget(m_yearGrid);
    yearsLayout->addLayout(yearButtons);

    // The tab texts are empty here; retranslate sets them.
    m_tabs->addTab(company, QString());
    m_tabs->addTab(yearsTab, QString());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    resize(560, 560);

    // The search dialog is parented to this one, so it lives as long as this dialog.
    m_search = new TCompSearchF(*this);

    // Only clicks reach this; setSort's own setChecked does not emit idClicked, so there is no
    // loop.
    connect(m_sortGroup, &QButtonGroup::idClicked, this, [this](int id) { setSort(CompanySort(id)); });
    connect(m_searchButton, &QPushButton::clicked, m_search, &QDialog::exec);
    // Changing tab refreshes the years tab's company heading and the new-year box from the current
    // rows.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        takeCompany();
        takeYearFromGrid();
    });
    connect(m_addYear, &QPushButton::clicked, this, &TCompF2::addYear);
    connect(m_deleteYear, &QPushButton::clicked, this, &TCompF2::deleteYear);
    Appearance::instance().registerWindow(this);
    // This runs before the tables exist, so the year titles and navigator texts are set later by
    // ensureTables.
    retranslate();
}

void TCompF2::ensureTables()
{
    // Runs once; later calls return at once, and the datasets are reused across shows.
    if (m_comp)
        return;
    // The master database opens after the login; the window is made before it.
    db::Database& master = m_books.AccMasterDb();
    m_comp = std::make_unique<db::Dataset>(master, table(u"CompData"), QStringLiteral("CompT"));
    m_years = std::make_unique<db::Dataset>(master, table(u"AliasData"), QStringLiteral("AlT"));
    // The year list holds only AliasData rows whose Alias_CN equals the current company's Comp_No.
    m_years->setMaster(m_comp.get(), {QStringLiteral("Comp_No")}, {QStringLiteral("Alias_CN")});

    m_binder = new FieldBinder(*m_comp, m_notifier, this);
    for (auto const& [field, edit] : m_edits)
        m_binder->bind(edit, field);
    // The navigator is built without its Edit button.
    m_nav = new DbNavigator(*m_comp, m_notifier,
                            DbNavigator::allButtons() & ~DbNavigator::Buttons(DbNavigator::Button::Edit));
    m_navSlot->addWidget(m_nav);
    m_yearModel = new DatasetModel(*m_years, {QStringLiteral("Alias_Year"), QStringLiteral("Alias_Name")}, this);
    m_yearModel->followSelection(m_yearGrid);
    // A click on a year (not the grid following the table) copies it into the new-year box.
    connect(m_yearGrid, &QTableView::clicked, this, [this] { takeYearFromGrid(); });
    connect(m_nav, &DbNavigator::actionDone, this, [this](DbNavigator::Button b) {
        // After an insert or a post, the years tab heading shows the new or saved company.
        if (b == DbNavigator::Button::Insert || b == DbNavigator::Button::Post)
            takeCompany();
    });

    // The drive is recorded with a row; a new row inherits the drive of the row viewed before.
    m_comp->events.afterScroll.add([this](db::Dataset& ds) {
        // Only a browsed row with a stored drive updates m_drive, so an insert or an empty table
        // keeps the previous drive.
        if (ds.state() == db::DsState::Browse && !ds.isEmpty() && !ds.isNull(u"Comp_Drive"))
            m_drive = ds.asString(u"Comp_Drive");
    });
    // Every post, from an insert or an edit, writes the current drive into Comp_Drive.
    m_comp->events.beforePost.add([this](db::Dataset& ds) { ds.setValue(u"Comp_Drive", m_drive); });
    // Now that the model and navigator exist, their texts can be set.
    retranslate();
}

TCompF2::~TCompF2()
{
    // Any pending edit is settled before the datasets are destroyed.
    closeTables();
}

QLineEdit* TCompF2::fieldEdit(QString const& field) const
{
    for (auto const& [name, edit] : m_edits)
        if (name == field)
            return edit;
    return nullptr;
}

void TCompF2::openTables()
{
    ensureTables();
    // A second show on an open dataset keeps its position and index.
    if (m_comp->isActive())
        return;
    // The index is set before opening, so the first row read already follows the chosen order.
    m_comp->setIndexFields({companySortField(sort())});
    m_comp->open();
    m_years->open();
    takeCompany();
}

void TCompF2::closeTables()
{
    if (!m_comp)
        return;
    // Pending edits are settled first; the detail set then closes before its master.
    settle(*m_comp, m_notifier);
    m_years->close();
    m_comp->close();
}

void TCompF2::showEvent(QShowEvent* event)
{
    LocalizedDialog::showEvent(event);
    try {
        // A failure is reported and the window still shows.
        openTables();
    } catch (db::EngineError const& e) {
        reportEngineError(m_notifier, e);
    }
    applyAlignment();
}

void TCompF2::hideEvent(QHideEvent* event)
{
    closeTables();
    LocalizedDialog::hideEvent(event);
}

CompanySort TCompF2::sort() const
{
    // checkedId is -1 when no button is checked, and that counts as No.
    return CompanySort(std::max(0, m_sortGroup->checkedId()));
}

void TCompF2::setSort(CompanySort sort)
{
    m_sortButtons[int(sort)]->setChecked(true);
    if (!m_comp || !m_comp->isActive())
        return;
    try {
        m_comp->setIndexFields({companySortField(sort)});
        // After re-indexing, the dataset goes to the first row of the new order.
        m_comp->first();
    } catch (db::EngineError const& e) {
        reportEngineError(m_notifier, e);
    }
}

int TCompF2::newYear() const
{
    return m_newYear->value();
}

void TCompF2::setNewYear(int year)
{
    m_newYear->setValue(year);
}

void TCompF2::takeCompany()
{
    // A row counts while the dataset is inserting or editing, even on an empty table, or while
    // browsing a non-empty one. Otherwise company 0 and blank headings are shown.
    bool const has = m_comp && m_comp->isActive() && (m_comp->state() != db::DsState::Browse || !m_comp->isEmpty());
    m_company = has ? int(m_comp->asInt(u"Comp_No")) : 0;
    m_yearCompNo->setText(has ? m_comp->asString(u"Comp_No") : QString());
    m_yearCompName->setText(has ? m_comp->asString(u"Comp_AName") : QString());
}

void TCompF2::takeYearFromGrid()
{
    // Only a browsed, non-empty year list is read; for example, Alias_Year "2003" sets the box to
    // 2003.
    if (m_years && m_years->isActive() && !m_years->isEmpty() && m_years->state() == db::DsState::Browse)
        m_newYear->setValue(m_years->asString(u"Alias_Year").toInt());
}

void TCompF2::addYear()
{
    // Four digits, zero-padded: 985 becomes "0985".
    QString const year = QStringLiteral("%1").arg(newYear(), 4, 10, QChar(u'0'));
    try {
        // m_company is whatever takeCompany last read, which is 0 when no company row was current.
        m_books.store().addYear(m_company, year);
    } catch (store::StoreError const& e) {
        m_notifier.error(e.message());
    } catch (db::EngineError const& e) {
        reportEngineError(m_notifier, e);
    }
    // The list is refreshed after a failure as well as after a success.
    if (m_years && m_years->isActive())
        m_years->refresh();
}

void TCompF2::deleteYear()
{
    if (!m_notifier.ask(QStringLiteral("Do you want to delete this Year?"), QStringLiteral("Warning")))
        return;
    QString const year = QStringLiteral("%1").arg(newYear(), 4, 10, QChar(u'0'));
    // The alias is built from the company number and year, then compared case-insensitively with
    // the context's aliases.
    QString const alias = store::DataRoot::aliasName(m_company, year);
    auto const& ctx = m_books.context();
    try {
        // The open year's files cannot go while the program writes into them.
        if (alias.compare(ctx.ActiveAlias, Qt::CaseInsensitive) == 0) {
            m_notifier.error(QStringLiteral("The open year cannot be deleted; open another year first"));
            // This return skips the refresh of the year list.
            return;
        }
        if (alias.compare(ctx.PrevAlias, Qt::CaseInsensitive) == 0)
            m_books.forgetPrevYear();
        m_books.store().deleteYear(m_company, year);
    } catch (store::StoreError const& e) {
        m_notifier.error(e.message());
    } catch (db::EngineError const& e) {
        reportEngineError(m_notifier, e);
    }
    if (m_years && m_years->isActive())
        m_years->refresh();
}

void TCompF2::applyAlignment()
{
    // Arabic: every field but the number reads from the right; English: all from the left.
    Qt::Alignment const side = i18n::isArabic() ? Qt::AlignRight : Qt::AlignLeft;
    for (auto const& [field, edit] : m_edits)
        edit->setAlignment((field == u"Comp_No" ? Qt::AlignLeft : side) | Qt::AlignAbsolute | Qt::AlignVCenter);
}

void TCompF2::retranslate()
{
    setWindowTitle(tr("Company Data"));
    m_tabs->setTabText(0, tr("Company"));
    m_tabs->setTabText(1, tr("Financial Years"));
    for (int i = 0; i < m_editLabels.size(); ++i)
        m_editLabels[i]->setText(tr(companyFields[i].label));
    m_sortLabel->setText(tr("Sorting By:"));
    for (int i = 0; i < 3; ++i)
        m_sortButtons[i]->setText(tr(sortNames[i]));
    m_searchButton->setText(tr("Search"));
    m_noLabel->setText(tr("Company No"));
    m_nameLabel->setText(tr("Company Name"));
    m_gridLabel->setText(tr("Available Years"));
    // The model and navigator exist only after ensureTables, hence the checks.
    if (m_yearModel)
        m_yearModel->setTitles({tr("Year"), tr("Alias")});
    m_newYearLabel->setText(tr("New Year"));
    m_addYear->setText(tr("Add Year"));
    m_deleteYear->setText(tr("Delete Year"));
    if (m_nav)
        m_nav->retranslate();
    // Alignment follows the language, so it is reapplied on every retranslation.
    applyAlignment();
}

// ---- TCompSearchF ----------------------------------------------------------------------

TCompSearchF::TCompSearchF(TCompF2& companies) : LocalizedDialog(&companies), m_companies(companies)
{
    m_wordLabel = new QLabel(this);
    m_word = new QLineEdit(this);
    m_byLabel = new QLabel(this);
    m_by = new QButtonGroup(this);
    auto* byRow = orderRow(this, m_byLabel, m_by, m_byButtons);
    m_partial = new QCheckBox(this);
    m_search = new QPushButton(this);
    m_search->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    auto* wordRow = new QHBoxLayout;
    wordRow->addWidget(m_wordLabel);
    wordRow->addWidget(m_word, 1);
    layout->addLayout(wordRow);
    layout->addLayout(byRow);
    layout->addWidget(m_partial);
    layout->addWidget(m_search, 0, Qt::AlignCenter);
    // Choosing a field here re-sorts the company dialog at once, because searching uses its sort
    // field.
    connect(m_by, &QButtonGroup::idClicked, this, [this](int id) { m_companies.setSort(CompanySort(id)); });
    connect(m_search, &QPushButton::clicked, this, &TCompSearchF::search);
    Appearance::instance().registerWindow(this);
    retranslate();
}

void TCompSearchF::retranslate()
{
    setWindowTitle(tr("Search for Company"));
    m_wordLabel->setText(tr("Search Word"));
    m_byLabel->setText(tr("Search By:"));
    m_byButtons[0]->setText(tr("No"));
    m_byButtons[1]->setText(tr("Name"));
    m_byButtons[2]->setText(tr("Address"));
    m_partial->setText(tr("Partial Search"));
    m_search->setText(tr("Search"));
}

void TCompSearchF::showEvent(QShowEvent* event)
{
    LocalizedDialog::showEvent(event);
    // The choice is synced with the company dialog's sort each time this dialog opens.
    m_byButtons[int(m_companies.sort())]->setChecked(true);
}

void TCompSearchF::setWord(QString const& word) { m_word->setText(word); }
void TCompSearchF::setPartial(bool partial) { m_partial->setChecked(partial); }

void TCompSearchF::setSearchBy(CompanySort sort)
{
    m_byButtons[int(sort)]->setChecked(true);
    m_companies.setSort(sort);
}

bool TCompSearchF::search()
{
    // Does nothing when the tables are already open.
    m_companies.openTables();
    db::Dataset& comp = m_companies.CompT();
    QString const field = companySortField(m_companies.sort());
    QString const word = m_word->text();
    bool const partial = m_partial->isChecked();
    bool const number = field == u"Comp_No";
    int found = -1;
    // The scan runs only while browsing; during an edit or insert nothing is found.
    if (comp.isActive() && comp.state() == db::DsState::Browse) {
        for (int r = 0; r < comp.recordCount() && found < 0; ++r) {
            QVariant v = comp.valueAtRow(r, field);
            // A partial search is a case-sensitive prefix test, so an empty word matches the first
            // row. A number search compares normalised text, so " 007 " finds Comp_No 7, and a
            // blank number never matches. A text search needs an exact match.
            bool match = partial ? v.toString().startsWith(word)
                         : number ? (!word.trimmed().isEmpty() && v.toString() == QString::number(word.trimmed().toLongLong()))
                                  : v.toString() == word;
            if (match)
                found = r;
        }
    }
    // The dataset moves to the first matching row in the current order.
    if (found >= 0)
        comp.setRecNo(found);
    // A partial search closes the dialog even with no match, returning false without a message. An
    // exact search with no match keeps the dialog open and reports the miss.
    if (partial || found >= 0) {
        accept();
        return found >= 0;
    }
    m_companies.notifier().error(QStringLiteral("Record Not Found"), QStringLiteral("Error"));
    return false;
}

// ---- TLookUpCompF ----------------------------------------------------------------------

TLookUpCompF::TLookUpCompF(store::ActiveBooks& books, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_books(books), m_notifier(notifier)
{
    m_compLabel = new QLabel(this);
    m_yearLabel = new QLabel(this);
    m_compList = new QListView(this);
    m_yearList = new QListView(this);
    m_activate = new QPushButton(this);
    auto* lists = new QGridLayout;
    lists->addWidget(m_compLabel, 0, 0);
    lists->addWidget(m_yearLabel, 0, 1);
    lists->addWidget(m_compList, 1, 0);
    lists->addWidget(m_yearList, 1, 1);
    // The company list gets three times the width of the year list.
    lists->setColumnStretch(0, 3);
    lists->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(m_activate, 0, Qt::AlignCenter);
    connect(m_activate, &QPushButton::clicked, this, &TLookUpCompF::activateSelected);
    Appearance::instance().registerWindow(this);
    resize(460, 320);
    retranslate();
}

TLookUpCompF::~TLookUpCompF()
{
    closeTables();
}

void TLookUpCompF::openTables()
{
    // The datasets and models are made on the first show only, and the models are children of this
    // dialog.
    if (!m_comp) {
        db::Database& master = m_books.AccMasterDb();
        m_comp = std::make_unique<db::Dataset>(master, table(u"CompData"), QStringLiteral("CompT"));
        m_years = std::make_unique<db::Dataset>(master, table(u"AliasData"), QStringLiteral("AlT"));
        m_years->setMaster(m_comp.get(), {QStringLiteral("Comp_No")}, {QStringLiteral("Alias_CN")});
        (new DatasetModel(*m_comp, {QStringLiteral("Comp_AName")}, this))->followSelection(m_compList);
        (new DatasetModel(*m_years, {QStringLiteral("Alias_Year")}, this))->followSelection(m_yearList);
    }
    // Each show reopens both sets, and the years again follow the current company.
    m_comp->open();
    m_years->open();
}

void TLookUpCompF::closeTables()
{
    if (!m_comp)
        return;
    // Closing leaves the datasets and models in place for the next show.
    m_years->close();
    m_comp->close();
}

void TLookUpCompF::retranslate()
{
    setWindowTitle(tr("Open Specific Account"));
    m_compLabel->setText(tr("Company"));
    m_yearLabel->setText(tr("Year"));
    m_activate->setText(tr("Activate Selected Account"));
}

void TLookUpCompF::showEvent(QShowEvent* event)
{
    LocalizedDialog::showEvent(event);
    try {
        openTables();
    } catch (db::EngineError const& e) {
        reportEngineError(m_notifier, e);
    }
}

void TLookUpCompF::hideEvent(QHideEvent* event)
{
    closeTables();
    LocalizedDialog::hideEvent(event);
}

bool TLookUpCompF::activateSelected()
{
    // Needs both a company row and a year row, so a company with no years cannot be activated.
    if (!m_comp || !m_comp->isActive() || m_comp->isEmpty() || m_years->isEmpty())
        return false;
    int const compNo = int(m_comp->asInt(u"Comp_No"));
    QString const name = m_comp->asString(u"Comp_AName");
    QString const year = m_years->asString(u"Alias_Year");
    // Activation failures keep the dialog open and emit nothing.
    try {
        m_books.activate(compNo, name, year);
    } catch (db::EngineError const& e) {
        reportEngineError(m_notifier, e);
        return false;
    } catch (store::StoreError const& e) {
        m_notifier.error(e.message());
        return false;
    }
    // The dialog closes before activated is emitted.
    accept();
    emit activated();
    return true;
}

} // namespace orbalt::ui
