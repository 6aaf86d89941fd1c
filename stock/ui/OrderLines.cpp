/*
 * OrderLinesModel shows the data module's Items table as grid rows over a fixed list of fields;
 * which columns may be edited follows the order kind, and a lock turns all editing off. setData
 * turns typed text into a value and writes it inside dm.attempt, appending or editing the row
 * first. ChoiceDelegate gives the StoreN and VendorNo columns a combo box over the stores or
 * vendors and writes the chosen key back through setData. OrderLinesGrid shows a chosen subset of
 * the columns in a given order, and F2 or a double-click on PartNo emits pickRequested instead of
 * editing.
 */
#include "OrderLines.h"

#include "Amounts.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>

namespace orbalt::stock {

using db::DsState;

namespace {

// These are shown through amountText and right-aligned; Qty and Discount are right-aligned too but
// formatted otherwise.
const QSet<QString> amountFields{QStringLiteral("EntryPrice"), QStringLiteral("ExtPrice"), QStringLiteral("CostPrice")};

// Only sales returns and purchases let the line's store and vendor be edited.
bool choosesStoreAndVendor(QString const& kind)
{
    return kind == kinds::SalesReturn || kind == kinds::Purchase;
}

// Kinds whose item column looks a typed number up in the stock rows when it is left.
bool takesTypedPart(QString const& kind)
{
    return kind != kinds::Purchase && kind != kinds::SalesReturn;
}

} // namespace

// The position in this list is the model's column number; the grid hides column c by testing
// all[c], so the two must stay in step.
QStringList const& OrderLinesModel::allFields()
{
    static const QStringList fields{QStringLiteral("PartNo"),   QStringLiteral("Description"), QStringLiteral("StoreN"),
                                    QStringLiteral("VendorNo"), QStringLiteral("EntryPrice"),  QStringLiteral("Qty"),
                                    QStringLiteral("Discount"), QStringLiteral("ExtPrice"),    QStringLiteral("CostPrice"),
                                    QStringLiteral("Remarks")};
    return fields;
}

OrderLinesModel::OrderLinesModel(TAccDM& dm, QObject* parent) : DatasetModel(dm.Items, allFields(), parent), m_dm(dm) {}

// The reset is unconditional because the editable columns, and so every cell's flags, depend on
// the kind.
void OrderLinesModel::setKind(QString const& kind)
{
    beginResetModel();
    m_kind = kind;
    endResetModel();
}

// Unchanged locks skip the reset so the view keeps its current cell and scroll position.
void OrderLinesModel::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    beginResetModel();
    m_locked = locked;
    endResetModel();
}

// PartNo, Qty and Remarks are always editable; Description, ExtPrice and CostPrice never are. The
// lock is not checked here but in flags and setData.
bool OrderLinesModel::editable(QString const& f) const
{
    if (f == u"PartNo" || f == u"Qty" || f == u"Remarks")
        return true;
    if (f == u"EntryPrice" || f == u"Discount")
        return m_kind == kinds::Sales || m_kind == kinds::SalesReturn || m_kind == kinds::Purchase ||
               m_kind == kinds::PurchaseReturn;
    if (f == u"StoreN" || f == u"VendorNo")
        return choosesStoreAndVendor(m_kind);
    return false;
}

int OrderLinesModel::rowCount(QModelIndex const& parent) const
{
    if (parent.isValid())
        return 0;
    // An open grid ends in a blank row: typing there adds a line.
    bool const blank = !m_locked && m_dm.Items.isActive() && m_dm.Orders.isActive() &&
                       !(m_dm.Orders.isEmpty() && m_dm.Orders.state() == DsState::Browse);
    // Example: an open order with 3 lines gives 4 rows; a locked grid, or an empty order still in
    // Browse, gives just 3 or 0.
    return DatasetModel::rowCount() + (blank ? 1 : 0);
}

Qt::ItemFlags OrderLinesModel::flags(QModelIndex const& index) const
{
    Qt::ItemFlags f = DatasetModel::flags(index);
    if (!m_locked && editable(field(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant OrderLinesModel::data(QModelIndex const& index, int role) const
{
    QString const f = field(index.column());
    if (role == Qt::TextAlignmentRole) {
        if (amountFields.contains(f) || f == u"Qty" || f == u"Discount")
            return QVariant(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant v = DatasetModel::data(index, role);
    // Other roles, nulls and empty strings pass through unchanged, so editors get the raw value.
    if (role != Qt::DisplayRole || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return v;
    if (amountFields.contains(f))
        return amountText(v);
    // Example: a stored 5 shows as "5.00%".
    if (f == u"Discount")
        return QString::number(v.toDouble(), 'f', 2) + u'%';
    // The store number is replaced by its name; when the stores table is closed or has no such
    // number, the number itself is shown.
    if (f == u"StoreN") {
        db::Dataset& stores = m_dm.StoreT;
        if (stores.isActive()) {
            QVariant name = stores.lookup({QStringLiteral("Store_No")}, {v.toDouble()}, QStringLiteral("Store_Name"));
            if (name.isValid())
                return name;
        }
    }
    return v;
}

bool OrderLinesModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
    // A refused edit returns false and leaves the row untouched.
    if (role != Qt::EditRole || m_locked || !index.isValid() || !editable(field(index.column())))
        return false;
    db::Dataset& ds = m_dm.Items;
    QString const name = field(index.column());
    QString const text = value.toString().trimmed();
    QVariant v;
    // Empty text leaves v invalid, which clears the field.
    if (!text.isEmpty()) {
        if (name == u"PartNo" || name == u"VendorNo" || name == u"Remarks") {
            v = text;
        } else {
            bool ok = false;
            // The C locale parses the text regardless of the user's language, and the '%' is
            // removed so a shown discount such as "12.50%" can be typed back as 12.5.
            double const d = QLocale::c().toDouble(QString(text).remove(u'%'), &ok);
            if (!ok)
                return false;
            // Qty is rounded to a whole number: 2.6 becomes 3.
            v = name == u"Qty" ? QVariant(qint64(qRound64(d))) : QVariant(d);
        }
    }
    // The canType hook can refuse before any row is posted or changed.
    if (canType && !canType())
        return false;
    return m_dm.attempt([&] {
        // Another row being typed is saved first; the rules may refuse it.
        if (ds.state() != DsState::Browse && index.row() != currentRow())
            ds.post();
        if (ds.state() == DsState::Browse) {
            // The blank last row has index recordCount, so typing there appends a new line.
            if (ds.isEmpty() || index.row() >= ds.recordCount()) {
                ds.append();
            } else {
                ds.setRecNo(index.row());
                ds.edit();
            }
        }
        ds.setValue(name, v);
        // A typed item number fills the line from the first stock row it begins.
        if (name == u"PartNo" && !text.isEmpty() && takesTypedPart(m_kind))
            m_dm.takeTypedPart(text);
    });
}

ChoiceDelegate::ChoiceDelegate(TAccDM& dm, QObject* parent) : QStyledItemDelegate(parent), m_dm(dm) {}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    auto const* model = qobject_cast<OrderLinesModel const*>(index.model());
    QString const f = model ? model->field(index.column()) : QString();
    bool const store = f == u"StoreN";
    // Only the store and vendor columns get a combo; every other column uses the default editor.
    if (!store && f != u"VendorNo")
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(f);
    db::Dataset& list = store ? m_dm.StoreT : m_dm.Vendors;
    if (list.isActive())
        for (int r = 0; r < list.recordCount(); ++r) {
            QVariant key = list.valueAtRow(r, store ? u"Store_No" : u"VendorNo");
            QString shown = list.valueAtRow(r, store ? u"Store_Name" : u"VendorName").toString();
            // Each entry's data is the key; stores show only their name, vendors show "number
            // name".
            combo->addItem(store ? shown : key.toString() + QStringLiteral("  ") + shown, key);
        }
    return combo;
}

void ChoiceDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return QStyledItemDelegate::setEditorData(editor, index);
    // Keys are matched as text; a value not in the list leaves nothing chosen (index -1).
    QVariant const v = index.data(Qt::EditRole);
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString() == v.toString()) {
            combo->setCurrentIndex(i);
            return;
        }
    combo->setCurrentIndex(-1);
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return QStyledItemDelegate::setModelData(editor, model, index);
    // Nothing is written when nothing is chosen or the key is unchanged, so merely opening and
    // closing the combo starts no edit.
    if (combo->currentIndex() >= 0 && combo->currentData().toString() != index.data(Qt::EditRole).toString())
        model->setData(index, combo->currentData(), Qt::EditRole);
}

OrderLinesGrid::OrderLinesGrid(OrderLinesModel* model, QStringList columns, bool choiceColumns, QWidget* parent)
    : ui::EntryGrid(parent), m_model(model)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // F2 chooses the item, so it is not an edit key here.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setDefaultSectionSize(24);
    model->followSelection(this);
    if (choiceColumns)
        setItemDelegate(new ChoiceDelegate(model->dm(), this));
    QHeaderView* header = horizontalHeader();
    QStringList const& all = OrderLinesModel::allFields();
    // Columns not named in `columns` are hidden.
    for (int c = 0; c < all.size(); ++c)
        setColumnHidden(c, !columns.contains(all[c]));
    // Each named column is moved to its place in turn. Example: {"Qty", "PartNo"} puts Qty first
    // and PartNo second.
    for (int to = 0; to < columns.size(); ++to)
        header->moveSection(header->visualIndex(model->column(columns[to])), to);
    header->setStretchLastSection(true);
    header->setMinimumSectionSize(60);
    header->resizeSection(model->column(QStringLiteral("Description")), 220);
}

QString OrderLinesGrid::currentField() const
{
    return m_model->field(currentIndex().column());
}

void OrderLinesGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QModelIndex const at = indexAt(event->position().toPoint());
    // A double-click on the item column makes it current and asks for the item chooser instead of
    // opening an editor.
    if (at.isValid() && m_model->field(at.column()) == u"PartNo") {
        setCurrentIndex(at);
        emit pickRequested();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void OrderLinesGrid::keyPressEvent(QKeyEvent* event)
{
    // The key is consumed here, so QTableView never sees F2.
    if (event->key() == Qt::Key_F2) {
        emit pickRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace orbalt::stock
