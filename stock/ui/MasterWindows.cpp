/*
 * Provides the record windows of the stock master tables and the parts browser. MasterWindow is a
 * modal dialog over one dataset: subclasses add labelled rows, and the base supplies a navigator,
 * a search window, an optional print button and a close button. Text boxes and checks are bound
 * through FieldBinder. Dates, choice lists and shown values are redrawn by showRecord, which the
 * dataset's scroll, close, state and data events call. Showing the window opens its tables through
 * ShownTables and fills the choice lists. Ending it saves or drops the record being edited, then
 * closes only the tables it opened. TBrPartsForm lists parts in a grid and opens one TEdPartsForm
 * on the chosen part.
 */
#include "MasterWindows.h"

#include "Lists.h"

#include "ui/DatasetModel.h"
#include "ui/FieldBinder.h"
#include "i18n/Language.h"
#include "ui/GuiNotifier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orbalt::stock {

using Button = ui::DbNavigator::Button;
using db::DsState;

namespace {

bool editing(db::Dataset const& ds)
{
    // True while a record is being changed or added; in these states setValue may be called
    // without calling edit() first.
    return ds.state() == DsState::Edit || ds.state() == DsState::Insert;
}

// Runs a change of the window's table; an engine error reaches the user by the conventions of
// the record windows, a refusal has been told already.
bool tryChange(db::Notifier& notifier, std::function<void()> const& change)
{
    // A db::Abort is dropped silently, because the refusal was already shown. Any other exception
    // type passes through.
    try {
        change();
        return true;
    } catch (db::EngineError const& e) {
        ui::reportEngineError(notifier, e);
    } catch (db::Abort const&) {
    }
    return false;
}

// A number as a person writes it ("5", "0.6"); money with its decimals.
QString shownValue(QVariant const& v)
{
    // Money keeps its decimals through its own toString, and dates use the short date format.
    // Anything else uses QVariant's text; for example, the double 0.6 gives "0.6".
    if (v.userType() == qMetaTypeId<db::Money>())
        return v.value<db::Money>().toString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(i18n::shortDateFormat());
    return v.toString();
}

} // namespace

// ---- a list of values stored into a field -----------------------------------------------

class ValueCombo : public RowCombo {
public:
    using RowCombo::RowCombo;

    // Lists the rows of `list` or, without a list, the fixed values (texts set by the window).
    void fill()
    {
        // A list-backed box is refilled on every showing. Fixed values are added only while the
        // box is empty, so a refill never puts back the untranslated texts that the window has
        // replaced.
        if (list) {
            fillFrom(*list, key, shown);
        } else if (count() == 0) {
            for (auto const& v : fixed)
                addItem(v, v);
        }
    }

    // When list is null the fixed values are offered; otherwise key names the list field that is
    // stored and shown the one that is displayed.
    QString field;                // the field of the window's table it stores into
    db::Dataset* list = nullptr;
    QString key, shown;
    QStringList fixed;
};

// ---- what the record windows share ------------------------------------------------------

void ShownTables::open(TAccDM& dm)
{
    // Only tables that were closed before are recorded, so close() leaves open any table that
    // something else had open.
    m_opened.clear();
    dm.attempt([this] {
        // All tables are opened or refreshed in one attempt. An error stops at that table, and the
        // tables already recorded are still closed later.
        for (db::Dataset* t : m_tables) {
            if (!t->isActive())
                m_opened << t;
            openFresh(*t);
        }
    });
}

void ShownTables::close(TAccDM& dm)
{
    // Tables are closed in reverse order of opening, each in its own attempt, so one failure does
    // not keep the others open.
    for (auto it = m_opened.crbegin(); it != m_opened.crend(); ++it)
        dm.attempt([t = *it] { t->close(); });
    m_opened.clear();
}

MasterWindow::MasterWindow(TAccDM& dm, db::Notifier& notifier, db::Dataset& ds, QList<db::Dataset*> tables, char const* context,
                           ui::SearchWindow::Texts searchTexts, QStringList searchFields, bool printable, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm), m_notifier(notifier), m_ds(ds), m_tables(std::move(tables))
{
    setModal(true);
    m_binder = new ui::FieldBinder(ds, notifier, this);
    m_columns = new QHBoxLayout;
    startColumn();
    m_body = new QVBoxLayout;
    m_nav = new ui::DbNavigator(ds, notifier, ui::DbNavigator::allButtons(), this);
    // The search acts on m_ds through a getter, so it always sees the window's dataset.
    m_search = new ui::SearchWindow(context, std::move(searchTexts), [this]() -> db::Dataset& { return m_ds; }, std::move(searchFields),
                                    db::PartialMatch::IgnoreCase, notifier, this);
    m_searchButton = new QPushButton(this);
    m_searchButton->setObjectName(QStringLiteral("Search"));
    // Only windows built as printable get a print button; m_print stays null otherwise and is
    // checked wherever it is used.
    if (printable) {
        m_print = new QPushButton(this);
        m_print->setObjectName(QStringLiteral("Print"));
        connect(m_print, &QPushButton::clicked, this, &MasterWindow::printFormImage);
    }
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Close"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_nav);
    buttons->addStretch();
    buttons->addWidget(m_searchButton);
    if (m_print)
        buttons->addWidget(m_print);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_columns);
    layout->addLayout(m_body);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_searchButton, &QPushButton::clicked, m_search, &QDialog::exec);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // The controls the binder does not fill follow the record.
    auto follow = [this] { showRecord(); };
    onEvent(ds.events.afterScroll, this, follow);
    onEvent(ds.events.afterClose, this, follow);
    onEvent(ds.events.onStateChange, this, follow);
    onEvent(ds.events.onDataChange, this, follow);
}

MasterWindow::~MasterWindow() = default;

void MasterWindow::startColumn()
{
    // Rows added later go into this form; each call starts a new column to the right of the
    // earlier ones.
    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_columns->addLayout(m_form, 1);
}

void MasterWindow::addLine(QWidget* w)
{
    m_body->addWidget(w);
}

void MasterWindow::addRow(QString const& name, QWidget* w)
{
    // The name is both the object name and the key for control() and setLabel(). The first row's
    // widget stays left-aligned in applyAlignment, and the label stays blank until
    // retranslateFields sets it.
    w->setObjectName(name);
    if (!m_first)
        m_first = w;
    auto* label = new QLabel(this);
    label->setBuddy(w);
    m_form->addRow(label, w);
    m_controls.insert(name, w);
    m_labels.insert(name, label);
}

QLineEdit* MasterWindow::addEdit(QString const& field, int maxLength)
{
    auto* edit = new QLineEdit(this);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    addRow(field, edit);
    m_binder->bind(edit, field);
    m_aligned << edit;
    return edit;
}

QLineEdit* MasterWindow::addDate(QString const& field)
{
    // Typed as the short date; stored once it reads as one, cleared when emptied.
    auto* edit = new QLineEdit(this);
    // The placeholder shows the expected format in lower case.
    edit->setPlaceholderText(i18n::shortDateFormat().toLower());
    addRow(field, edit);
    m_aligned << edit;
    m_dates << edit;
    // Text that does not yet read as a date changes nothing, so partial typing is harmless. A date
    // is stored once the text parses in the short format, and an emptied box stores null.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field](QString const& text) {
        QDate const date = QDate::fromString(text.trimmed(), i18n::shortDateFormat());
        if (!text.trimmed().isEmpty() && !date.isValid())
            return;
        // While set, m_typing stops showRecord, which setValue's events trigger, from rewriting
        // the box the user is typing in.
        m_typing = edit;
        tryChange(m_notifier, [&] {
            if (!editing(m_ds))
                m_ds.edit();
            m_ds.setValue(field, date.isValid() ? QVariant(date) : QVariant());
        });
        m_typing = nullptr;
    });
    return edit;
}

QCheckBox* MasterWindow::addCheck(QString const& field)
{
    auto* check = new QCheckBox(this);
    addRow(field, check);
    m_binder->bind(check, field);
    return check;
}

ValueCombo* MasterWindow::addChoice(QString const& field, QString const& name)
{
    auto* combo = new ValueCombo(this);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->field = field;
    addRow(name.isEmpty() ? field : name, combo);
    m_choices << combo;
    // activated fires only on a user's choice, never on showValue's setCurrentIndex, so showing a
    // record never writes back to it.
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        QVariant const value = combo->itemData(index);
        tryChange(m_notifier, [&] {
            if (!editing(m_ds))
                m_ds.edit();
            m_ds.setValue(combo->field, value);
        });
        // Redrawing moves any other box on the same field onto the new value, for example the item
        // number and description boxes of the parts window.
        showRecord();
    });
    return combo;
}

QLineEdit* MasterWindow::addShown(QString const& name, std::function<QString()> text)
{
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    // Read-only; tabbing skips it, but a click can still select its text.
    edit->setFocusPolicy(Qt::ClickFocus);
    addRow(name, edit);
    m_aligned << edit;
    m_shown.push_back({edit, std::move(text)});
    return edit;
}

QWidget* MasterWindow::control(QString const& name) const
{
    return m_controls.value(name);
}

void MasterWindow::setLabel(QString const& name, QString const& text)
{
    if (QLabel* l = m_labels.value(name))
        l->setText(text);
}

void MasterWindow::showRecord()
{
    // A record is shown while editing, even in a new record of an empty dataset, or when the open
    // dataset has rows. Otherwise every extra control is cleared.
    bool const row = m_ds.isActive() && (editing(m_ds) || !m_ds.isEmpty());
    for (ValueCombo* c : m_choices)
        c->showValue(row ? m_ds.value(c->field) : QVariant());
    for (auto const& [edit, text] : m_shown)
        edit->setText(row ? text() : QString());
    for (QLineEdit* edit : m_dates)
        if (edit != m_typing)
            edit->setText(row ? m_ds.asDate(edit->objectName()).toString(i18n::shortDateFormat()) : QString());
}

void MasterWindow::retranslate()
{
    m_searchButton->setText(tr("Search"));
    if (m_print)
        m_print->setText(tr("Print form image"));
    m_close->setText(tr("Close"));
    m_nav->retranslate();
    retranslateFields();
    applyAlignment();
}

// Arabic: the fields after the first are right-aligned; English: left-aligned.
void MasterWindow::applyAlignment()
{
    // AlignAbsolute makes left mean the left edge even in right-to-left layout; the first row's
    // box is always left-aligned.
    Qt::Alignment const side = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    for (QLineEdit* edit : m_aligned)
        edit->setAlignment(Qt::AlignAbsolute | (edit == m_first ? Qt::AlignLeft : side) | Qt::AlignVCenter);
}

void MasterWindow::showEvent(QShowEvent* event)
{
    // Tables are opened before the lists are filled, because list-backed boxes read their rows
    // from them.
    m_tables.open(m_dm);
    for (ValueCombo* c : m_choices)
        c->fill();
    LocalizedDialog::showEvent(event);
    // showRecord runs last, so the boxes select values from their freshly filled lists.
    showRecord();
}

void MasterWindow::done(int result)
{
    // A record being typed is saved (an untouched one dropped); a refused save keeps the window.
    if (editing(m_ds) && !tryChange(m_notifier, [this] { m_ds.isModified() ? m_ds.post() : m_ds.cancel(); }))
        return;
    m_tables.close(m_dm);
    LocalizedDialog::done(result);
}

bool MasterWindow::printFormImage()
{
    // If the user declines, nothing is printed and false is returned.
    if (!m_notifier.ask(tr("   Print this form?")))
        return false;
    QPixmap const image = grab();
    // makePrinter lets a caller supply the printer; a null printer is reported like a failed
    // begin().
    std::unique_ptr<QPrinter> printer = makePrinter ? makePrinter() : std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPainter painter;
    if (!printer || !painter.begin(printer.get())) {
        m_notifier.error(tr("The form could not be printed"));
        return false;
    }
    // The image across the page's width, as the window looks.
    QRect const page = painter.viewport();
    // The image is fitted inside the page, keeping its shape. For example, 800×600 on a 4800×6000
    // viewport scales by min(6, 10) = 6, giving 4800×3600 at the top left.
    QSize const size = image.size().scaled(page.width(), page.height(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(page.topLeft(), size), image);
    // The result is whether painting ended without error.
    return painter.end();
}

// ---- "Stores" ---------------------------------------------------------------------------

TStoreF::TStoreF(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : MasterWindow(dm, notifier, dm.StoreT, {&dm.StoreT}, "orbalt::stock::TStoreF",
                   {QT_TRANSLATE_NOOP("orbalt::stock::TStoreF", "Search"), QT_TRANSLATE_NOOP("orbalt::stock::TStoreF", "Search By:"),
                    {QT_TRANSLATE_NOOP("orbalt::stock::TStoreF", "Store No"), QT_TRANSLATE_NOOP("orbalt::stock::TStoreF", "Store Name")},
                    QT_TRANSLATE_NOOP("orbalt::stock::TStoreF", "Partial Search")},
                   {QStringLiteral("Store_No"), QStringLiteral("Store_Name")}, false, parent)
{
    setObjectName(QStringLiteral("TStoreF"));
    addEdit(QStringLiteral("Store_No"));
    addEdit(QStringLiteral("Store_Name"), 30);   // the table keeps the first 15
    addEdit(QStringLiteral("Store_Addr"), 30);
    addEdit(QStringLiteral("Store_rem"), 30);
}

void TStoreF::retranslateFields()
{
    setWindowTitle(tr("Stores"));
    setLabel(QStringLiteral("Store_No"), tr("Store No"));
    setLabel(QStringLiteral("Store_Name"), tr("Store Name"));
    setLabel(QStringLiteral("Store_Addr"), tr("Store Address"));
    setLabel(QStringLiteral("Store_rem"), tr("Remarks"));
}

// ---- "Vendors Record" -------------------------------------------------------------------

TVendorF::TVendorF(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : MasterWindow(dm, notifier, dm.Vendors, {&dm.Vendors}, "orbalt::stock::TVendorF",
                   {QT_TRANSLATE_NOOP("orbalt::stock::TVendorF", "Search"), QT_TRANSLATE_NOOP("orbalt::stock::TVendorF", "Search By:"),
                    {QT_TRANSLATE_NOOP("orbalt::stock::TVendorF", "Vendor No"), QT_TRANSLATE_NOOP("orbalt::stock::TVendorF", "Vendor Name")},
                    QT_TRANSLATE_NOOP("orbalt::stock::TVendorF", "Partial Search")},
                   {QStringLiteral("VendorNo"), QStringLiteral("VendorName")}, false, parent)
{
    setObjectName(QStringLiteral("TVendorF"));
    addEdit(QStringLiteral("VendorNo"));
    // Vendor names are written left to right in both languages.
    addEdit(QStringLiteral("VendorName"))->setLayoutDirection(Qt::LeftToRight);
    for (char const* field : {"Address1", "City", "Zip", "Country", "Phone", "FAX"})
        addEdit(QString::fromLatin1(field));
    addCheck(QStringLiteral("Preferred"));
    // The stored values are these texts; retranslateFields replaces only the shown texts, and
    // itemData keeps what is written to the field.
    addChoice(QStringLiteral("Kind"))->fixed = {QStringLiteral("Local"), QStringLiteral("Forign")};
}

void TVendorF::retranslateFields()
{
    setWindowTitle(tr("Vendors Record"));
    setLabel(QStringLiteral("VendorNo"), tr("Vendor No"));
    setLabel(QStringLiteral("VendorName"), tr("Vendor Name"));
    setLabel(QStringLiteral("Address1"), tr("Address"));
    setLabel(QStringLiteral("City"), tr("City"));
    setLabel(QStringLiteral("Zip"), tr("Zip"));
    setLabel(QStringLiteral("Country"), tr("Country"));
    setLabel(QStringLiteral("Phone"), tr("Phone"));
    setLabel(QStringLiteral("FAX"), tr("FAX"));
    setLabel(QStringLiteral("Preferred"), tr("Preferred"));
    setLabel(QStringLiteral("Kind"), tr("Kind"));
    // Items 0 and 1 are the two fixed values, in the order given in the constructor.
    auto* kind = control<QComboBox>(QStringLiteral("Kind"));
    kind->setItemText(0, tr("Local"));
    kind->setItemText(1, tr("Forign"));
}

// ---- "Master Items" ---------------------------------------------------------------------

TMItemsF::TMItemsF(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : MasterWindow(dm, notifier, dm.MItemsT, {&dm.MItemsT}, "orbalt::stock::TMItemsF",
                   {QT_TRANSLATE_NOOP("orbalt::stock::TMItemsF", "Search"), QT_TRANSLATE_NOOP("orbalt::stock::TMItemsF", "Search By:"),
                    {QT_TRANSLATE_NOOP("orbalt::stock::TMItemsF", "Part No"), QT_TRANSLATE_NOOP("orbalt::stock::TMItemsF", "Unit Kind")},
                    QT_TRANSLATE_NOOP("orbalt::stock::TMItemsF", "Partial Search")},
                   {QStringLiteral("PartNo"), QStringLiteral("UnitKind")}, false, parent)
{
    setObjectName(QStringLiteral("TMItemsF"));
    for (char const* field : {"PartNo", "Description", "UnitKind", "Cost", "ListPrice", "PPrice", "Remarks"})
        addEdit(QString::fromLatin1(field));
    addDate(QStringLiteral("ExpDate"));
}

void TMItemsF::retranslateFields()
{
    setWindowTitle(tr("Master Items"));
    setLabel(QStringLiteral("PartNo"), tr("Item No"));
    setLabel(QStringLiteral("Description"), tr("Item Description"));
    setLabel(QStringLiteral("UnitKind"), tr("Unit Kind"));
    setLabel(QStringLiteral("Cost"), tr("Cost Price"));
    setLabel(QStringLiteral("ListPrice"), tr("Price"));
    setLabel(QStringLiteral("PPrice"), tr("PurchasePrice"));
    setLabel(QStringLiteral("Remarks"), tr("Remarks"));
    setLabel(QStringLiteral("ExpDate"), tr("Exp. Date"));
}

// ---- "Edit Parts" -----------------------------------------------------------------------

TEdPartsForm::TEdPartsForm(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : MasterWindow(dm, notifier, dm.Parts, {&dm.Vendors, &dm.StoreT, &dm.MItemsT, &dm.Parts}, "orbalt::stock::TEdPartsForm",
                   {QT_TRANSLATE_NOOP("orbalt::stock::TEdPartsForm", "Search"), QT_TRANSLATE_NOOP("orbalt::stock::TEdPartsForm", "Search By:"),
                    {QT_TRANSLATE_NOOP("orbalt::stock::TEdPartsForm", "Store No"), QT_TRANSLATE_NOOP("orbalt::stock::TEdPartsForm", "Part No")},
                    QT_TRANSLATE_NOOP("orbalt::stock::TEdPartsForm", "Partial Search")},
                   {QStringLiteral("StoreN"), QStringLiteral("PartNo")}, true, parent)
{
    setObjectName(QStringLiteral("TEdPartsForm"));
    db::Dataset& parts = dm.Parts;
    // Two boxes may store into the same field; each one redraws from that field in showRecord.
    auto choice = [this](QString const& field, QString const& name, db::Dataset& list, QString const& key, QString const& shown) {
        ValueCombo* c = addChoice(field, name);
        c->list = &list;
        c->key = key;
        c->shown = shown;
    };
    // The item by its number or by its description, the store and the vendor by name.
    choice(QStringLiteral("PartNo"), QStringLiteral("ItemtNo"), dm.MItemsT, QStringLiteral("PartNo"), QStringLiteral("PartNo"));
    choice(QStringLiteral("PartNo"), QStringLiteral("Description"), dm.MItemsT, QStringLiteral("PartNo"), QStringLiteral("Description"));
    choice(QStringLiteral("StoreN"), QStringLiteral("Stores"), dm.StoreT, QStringLiteral("Store_No"), QStringLiteral("Store_Name"));
    choice(QStringLiteral("VendorNo"), QStringLiteral("Vendor"), dm.Vendors, QStringLiteral("VendorNo"), QStringLiteral("VendorName"));
    // Vkind comes from the parts dataset and is only shown.
    addShown(QStringLiteral("Vkind"), [&parts] { return parts.asString(u"Vkind"); });
    addEdit(QStringLiteral("InitQ"));
    addEdit(QStringLiteral("OnHand"));
    addEdit(QStringLiteral("C_OnHand"));
    addEdit(QStringLiteral("OrderLimit"));
    QCheckBox* backOrd = addCheck(QStringLiteral("BackOrd"));   // computed: shown, never typed
    // Clicks pass through and the box takes no focus, so it cannot be toggled by hand; the binder
    // still shows the field's value.
    backOrd->setAttribute(Qt::WA_TransparentForMouseEvents);
    backOrd->setFocusPolicy(Qt::NoFocus);
    addDate(QStringLiteral("BDate"));
    addShown(QStringLiteral("Tot"), [&parts] { return shownValue(parts.value(u"Tot")); });

    startColumn();   // read-only, from the item's catalogue row
    for (char const* field : {"Cost", "ListPrice", "PPrice", "ItemRemarks", "UnitKind", "ExpDate"}) {
        QString const name = QString::fromLatin1(field);
        // name is captured by value because the loop variable changes on each pass.
        addShown(name, [&parts, name] { return shownValue(parts.value(name)); });
    }

    auto* sortRow = new QWidget(this);
    auto* sortLayout = new QHBoxLayout(sortRow);
    sortLayout->setContentsMargins(0, 0, 0, 0);
    m_sortLabel = new QLabel(sortRow);
    m_byStore = new QRadioButton(sortRow);
    m_byStore->setObjectName(QStringLiteral("SortStoreNo"));
    m_byPart = new QRadioButton(sortRow);
    m_byPart->setObjectName(QStringLiteral("SortPartNo"));
    sortLayout->addWidget(m_sortLabel);
    sortLayout->addWidget(m_byStore);
    sortLayout->addWidget(m_byPart);
    sortLayout->addStretch();
    addLine(sortRow);
    connect(m_byStore, &QRadioButton::clicked, this, [this] { setSort(Sort::StoreNo); });
    connect(m_byPart, &QRadioButton::clicked, this, [this] { setSort(Sort::PartNo); });
}

TEdPartsForm::Sort TEdPartsForm::sort() const
{
    // Store number is the answer whenever the part-number button is not checked.
    return m_byPart->isChecked() ? Sort::PartNo : Sort::StoreNo;
}

QRadioButton* TEdPartsForm::sortButton(Sort sort) const
{
    return sort == Sort::PartNo ? m_byPart : m_byStore;
}

void TEdPartsForm::setSort(Sort sort)
{
    sortButton(sort)->setChecked(true);   // exclusive: the other is cleared
    // Reorders the parts by part number or by store number. A refused reorder is reported, but the
    // button stays checked.
    tryChange(m_notifier, [&] { m_ds.setIndexFields({sort == Sort::PartNo ? QStringLiteral("PartNo") : QStringLiteral("StoreN")}); });
}

void TEdPartsForm::showEvent(QShowEvent* event)
{
    MasterWindow::showEvent(event);
    // Every showing starts sorted by store number, after the tables are open.
    setSort(Sort::StoreNo);
}

void TEdPartsForm::retranslateFields()
{
    setWindowTitle(tr("Edit Parts"));
    setLabel(QStringLiteral("ItemtNo"), tr("ItemtNo"));
    setLabel(QStringLiteral("Description"), tr("Description"));
    setLabel(QStringLiteral("Stores"), tr("Stores"));
    setLabel(QStringLiteral("Vendor"), tr("Vendor"));
    setLabel(QStringLiteral("Vkind"), tr("Vendor Kind"));
    setLabel(QStringLiteral("InitQ"), tr("Initial Quantity"));
    setLabel(QStringLiteral("OnHand"), tr("Q. On Hand"));
    setLabel(QStringLiteral("C_OnHand"), tr("Acual Quantity"));
    setLabel(QStringLiteral("OrderLimit"), tr("OrderLimit"));
    setLabel(QStringLiteral("BackOrd"), tr("Backordered"));
    setLabel(QStringLiteral("BDate"), tr("Date"));
    setLabel(QStringLiteral("Tot"), tr("Total"));
    setLabel(QStringLiteral("Cost"), tr("Cost Price"));
    setLabel(QStringLiteral("ListPrice"), tr("Price"));
    setLabel(QStringLiteral("PPrice"), tr("PurchasePrice"));
    setLabel(QStringLiteral("ItemRemarks"), tr("Remarks"));
    setLabel(QStringLiteral("UnitKind"), tr("Unit Kind"));
    setLabel(QStringLiteral("ExpDate"), tr("Expiration Date"));
    m_sortLabel->setText(tr("Sort By"));
    m_byStore->setText(tr("Store No"));
    m_byPart->setText(tr("Part No"));
}

// ---- "Browse Parts" ---------------------------------------------------------------------

TBrPartsForm::TBrPartsForm(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : LocalizedDialog(parent), m_dm(dm), m_tables({&dm.Vendors, &dm.StoreT, &dm.MItemsT, &dm.Parts})
{
    setObjectName(QStringLiteral("TBrPartsForm"));
    setModal(true);
    m_model = new ui::DatasetModel(dm.Parts, {QStringLiteral("PartNo"), QStringLiteral("Description"), QStringLiteral("OnHand"),
                                              QStringLiteral("BackOrd")},
                                   this);
    m_grid = makeListGrid(this, QStringLiteral("PartsGrid"));
    m_grid->setModel(m_model);
    m_model->followSelection(m_grid);
    // Navigation only: the grid has no insert, delete or post buttons.
    m_nav = new ui::DbNavigator(dm.Parts, notifier, Button::First | Button::Prior | Button::Next | Button::Last | Button::Refresh, this);
    m_edit = new QPushButton(this);
    m_edit->setObjectName(QStringLiteral("Edit"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Close"));
    // One editor is made once and reused for every edit.
    m_editor = new TEdPartsForm(dm, notifier, this);
    // execDialog can be replaced; by default it runs the editor modally.
    execDialog = [](QDialog& d) { return d.exec(); };

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_nav);
    buttons->addStretch();
    buttons->addWidget(m_edit);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);

    connect(m_edit, &QPushButton::clicked, this, [this] { editCurrent(true); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { editCurrent(false); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 420);
}

TBrPartsForm::~TBrPartsForm() = default;

void TBrPartsForm::editCurrent(bool thenClose)
{
    db::Dataset& parts = m_dm.Parts;
    // There is nothing to edit without an open, non-empty parts set.
    if (!parts.isActive() || parts.isEmpty())
        return;
    QString const partNo = parts.asString(u"PartNo");
    // Moves the dataset to a row with the selected part number before the editor opens on it.
    m_dm.attempt([&] { parts.locate({QStringLiteral("PartNo")}, {partNo}); });
    execDialog(*m_editor);
    // The Edit button closes the browser after editing; a double-click returns to the grid.
    if (thenClose)
        accept();
}

void TBrPartsForm::retranslate()
{
    setWindowTitle(tr("Browse Parts"));
    m_model->setTitles({tr("ItemNo"), tr("Description"), tr("OnHand"), tr("BackOrd")});
    m_model->setLogicalTexts(QStringLiteral("BackOrd"), tr("Yes"), tr("No"));
    m_edit->setText(tr("&Edit"));
    m_close->setText(tr("&Close"));
    m_nav->retranslate();
}

void TBrPartsForm::showEvent(QShowEvent* event)
{
    // The browser opens the shared tables first. The editor's own ShownTables then records none of
    // them, so closing the editor leaves them open for the grid.
    m_tables.open(m_dm);
    LocalizedDialog::showEvent(event);
}

void TBrPartsForm::done(int result)
{
    m_tables.close(m_dm);
    LocalizedDialog::done(result);
}

// ---- "Employee Record" ------------------------------------------------------------------

TEmp2F::TEmp2F(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : MasterWindow(dm, notifier, dm.Emp2T, {&dm.Emp2T}, "orbalt::stock::TEmp2F",
                   {QT_TRANSLATE_NOOP("orbalt::stock::TEmp2F", "Search"), QT_TRANSLATE_NOOP("orbalt::stock::TEmp2F", "Search By:"),
                    {QT_TRANSLATE_NOOP("orbalt::stock::TEmp2F", "Employee No"), QT_TRANSLATE_NOOP("orbalt::stock::TEmp2F", "Employee Last Name")},
                    QT_TRANSLATE_NOOP("orbalt::stock::TEmp2F", "Partial Search")},
                   {QStringLiteral("EmpNo"), QStringLiteral("LastName")}, false, parent)
{
    setObjectName(QStringLiteral("TEmp2F"));
    for (char const* field : {"EmpNo", "LastName", "FirstName", "PhoneExt"})
        addEdit(QString::fromLatin1(field));
    addDate(QStringLiteral("HireDate"));
    addEdit(QStringLiteral("Salary"));
}

void TEmp2F::retranslateFields()
{
    setWindowTitle(tr("Employee Record"));
    setLabel(QStringLiteral("EmpNo"), tr("Employee No"));
    setLabel(QStringLiteral("LastName"), tr("Last Name"));
    setLabel(QStringLiteral("FirstName"), tr("First Name"));
    setLabel(QStringLiteral("PhoneExt"), tr("Phone Ext."));
    setLabel(QStringLiteral("HireDate"), tr("Hire Date"));
    setLabel(QStringLiteral("Salary"), tr("Salary"));
}

// ---- "Edit Clients" ---------------------------------------------------------------------

TEdCustForm::TEdCustForm(TAccDM& dm, db::Notifier& notifier, QWidget* parent)
    : MasterWindow(dm, notifier, dm.Cust, {&dm.Cust}, "orbalt::stock::TEdCustForm",
                   {QT_TRANSLATE_NOOP("orbalt::stock::TEdCustForm", "Search"), QT_TRANSLATE_NOOP("orbalt::stock::TEdCustForm", "Search By:"),
                    {QT_TRANSLATE_NOOP("orbalt::stock::TEdCustForm", "Customer No"), QT_TRANSLATE_NOOP("orbalt::stock::TEdCustForm", "Customer Name"),
                     QT_TRANSLATE_NOOP("orbalt::stock::TEdCustForm", "Phone")},
                    QT_TRANSLATE_NOOP("orbalt::stock::TEdCustForm", "Partial Search")},
                   {QStringLiteral("CustNo"), QStringLiteral("Company"), QStringLiteral("Phone")}, true, parent)
{
    setObjectName(QStringLiteral("TEdCustForm"));
    addEdit(QStringLiteral("CustNo"));
    addEdit(QStringLiteral("Company"), 30);
    for (char const* field : {"Addr1", "City", "Zip", "Country", "Phone", "Contact"})
        addEdit(QString::fromLatin1(field));
    addDate(QStringLiteral("LastInvoiceDate"));
    addEdit(QStringLiteral("FAX"));
}

void TEdCustForm::showEvent(QShowEvent* event)
{
    MasterWindow::showEvent(event);
    // When m_openOn is set, the window moves to that customer number once its tables are open.
    if (!m_openOn.isEmpty())
        m_dm.attempt([this] { m_ds.locate({QStringLiteral("CustNo")}, {m_openOn}); });
}

void TEdCustForm::retranslateFields()
{
    setWindowTitle(tr("Edit Clients"));
    setLabel(QStringLiteral("CustNo"), tr("Customer No"));
    setLabel(QStringLiteral("Company"), tr("Company"));
    setLabel(QStringLiteral("Addr1"), tr("Address"));
    setLabel(QStringLiteral("City"), tr("City"));
    setLabel(QStringLiteral("Zip"), tr("Zip"));
    setLabel(QStringLiteral("Country"), tr("Country"));
    setLabel(QStringLiteral("Phone"), tr("Phone"));
    setLabel(QStringLiteral("Contact"), tr("Contact"));
    setLabel(QStringLiteral("LastInvoiceDate"), tr("Last Invoice Date"));
    setLabel(QStringLiteral("FAX"), tr("FAX"));
}

} // namespace orbalt::stock
