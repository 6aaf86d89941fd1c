/*
 * Shared pieces for voucher windows. LinesModel is a DatasetModel over a lines dataset that adds
 * one blank trailing row for typing unless it is locked or closed, parses typed text by field
 * type, and writes through the data module's attempt. LinesGrid is a single-cell grid that reopens
 * the editor on a cell whose value was refused. The free helpers build the posted mark and date
 * boxes, save a header before its lines, put the current line into editing, choose a new voucher
 * date and build a branch-account check.
 */
#include "VoucherGrid.h"

#include "Posting.h"
#include "i18n/Language.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace orbalt::accounts {

using db::DsState;
using db::FieldType;

LinesModel::LinesModel(TAccDM& dm, db::Dataset& lines, QStringList fields, QStringList editable, QObject* parent)
    : DatasetModel(lines, fields, parent), m_dm(dm), m_lines(lines), m_fields(std::move(fields)), m_editable(std::move(editable))
{
}

void LinesModel::setLocked(bool locked)
{
    // Resetting only on a real change avoids needless view resets. A reset is needed because the
    // blank row and the edit flags both depend on the lock.
    if (locked == m_locked)
        return;
    beginResetModel();
    m_locked = locked;
    endResetModel();
}

int LinesModel::rowCount(QModelIndex const& parent) const
{
    if (parent.isValid())
        return 0;
    // With three records, open and unlocked, this gives four rows; the fourth is the blank row
    // where typing appends.
    return DatasetModel::rowCount() + (m_locked || !m_lines.isActive() ? 0 : 1);
}

Qt::ItemFlags LinesModel::flags(QModelIndex const& index) const
{
    Qt::ItemFlags f = DatasetModel::flags(index);
    if (!m_locked && m_editable.contains(m_fields.value(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant LinesModel::data(QModelIndex const& index, int role) const
{
    if (role == Qt::TextAlignmentRole) {
        // Money columns are right-aligned. Other columns return no alignment, which leaves the
        // view's default.
        db::FieldDef const* def = m_lines.table() ? m_lines.table()->field(m_fields.value(index.column())) : nullptr;
        if (def && def->type == FieldType::Money)
            return QVariant(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    return DatasetModel::data(index, role);
}

bool LinesModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
    if (role != Qt::EditRole || m_locked || !index.isValid())
        return false;
    db::Dataset& ds = m_lines;
    QString const name = m_fields.value(index.column());
    db::FieldDef const* def = ds.table() ? ds.table()->field(name) : nullptr;
    // Blank input leaves v invalid, so the field is stored as null.
    QString const text = value.toString().trimmed();
    QVariant v;
    if (!text.isEmpty()) {
        switch (def ? def->type : FieldType::Text) {
        case FieldType::Money: {
            auto m = db::Money::parse(text);
            // Text that does not parse as money refuses the edit and writes nothing.
            if (!m)
                return false;
            v = QVariant::fromValue(*m);
            break;
        }
        case FieldType::Date: {
            // The locale's short date format is tried first, then ISO.
            QDate d = QDate::fromString(text, i18n::shortDateFormat());
            if (!d.isValid())
                d = QDate::fromString(text, Qt::ISODate);
            if (!d.isValid())
                return false;
            v = d;
            break;
        }
        default:
            v = text;
        }
    }
    // Checked after parsing, so malformed input is refused without asking the gate.
    if (canType && !canType())
        return false;
    bool accepted = true;
    bool const stored = m_dm.attempt([&] {
        // Another row being typed is saved first; the rules may refuse it.
        if (ds.state() != DsState::Browse && index.row() != currentRow())
            ds.post();
        if (ds.state() == DsState::Browse) {
            // A row at or past recordCount is the blank trailing row, so typing there appends a
            // record. Any other row is selected and edited.
            if (ds.isEmpty() || index.row() >= ds.recordCount()) {
                ds.append();
            } else {
                ds.setRecNo(index.row());
                ds.edit();
            }
        }
        // The check may rewrite v through its reference. Its value is stored even when it refuses,
        // as the branch check does with a cleared value.
        if (check)
            accepted = check(name, v);
        ds.setValue(name, v);
    });
    // Emitted through a zero-delay timer so that it fires after the current edit returns. The
    // persistent index skips the signal if that cell has gone by then.
    if (stored && !accepted) {
        QPersistentModelIndex again(this->index(currentRow(), index.column()));
        QTimer::singleShot(0, this, [this, again] {
            if (again.isValid())
                emit refused(again);
        });
    }
    return stored && accepted;
}

LinesGrid::LinesGrid(LinesModel* model, QWidget* parent) : ui::EntryGrid(parent), m_model(model)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(24);
    model->followSelection(this);
    // Puts the refused cell back under the cursor and opens its editor again.
    connect(model, &LinesModel::refused, this, [this](QModelIndex const& index) {
        setCurrentIndex(index);
        edit(index);
    });
}

QLabel* makePostedMark(QWidget* parent)
{
    auto* mark = new QLabel(parent);
    mark->setObjectName(QStringLiteral("PostedMark"));
    mark->setStyleSheet(QStringLiteral("QLabel { color: #b03a2e; border: 2px solid #b03a2e; border-radius: 4px; "
                                       "padding: 2px 10px; font-weight: bold; font-size: 14px; }"));
    mark->hide();
    return mark;
}

QDateEdit* makeDateEdit(QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setMinimumDate(QDate(1900, 1, 1));
    // The minimum date shows as a blank box, standing for a row without a date.
    edit->setSpecialValueText(QStringLiteral(" "));
    return edit;
}

bool saveHeaderFirst(TAccDM& dm, db::Dataset& header, QWidget* refused)
{
    // Returns true when nothing is pending or the post succeeds. On failure, focus moves to the
    // given widget.
    if (header.state() == DsState::Browse)
        return true;
    if (dm.attempt([&] { header.post(); }))
        return true;
    refused->setFocus();
    return false;
}

bool editCurrentLine(TAccDM& dm, db::Dataset& lines)
{
    return dm.attempt([&] {
        // A line already in editing is left alone. An empty dataset gets a new line; otherwise the
        // current line is edited.
        if (lines.state() != DsState::Browse)
            return;
        if (lines.isEmpty())
            lines.append();
        else
            lines.edit();
    });
}

QDate newVoucherDate(TAccDM& dm, QDate previous)
{
    // Returns today when it falls in the active year. Otherwise it returns the previous date if
    // valid, or else 1 January of the active year.
    int const year = dm.context().ActiveYear.toInt();
    QDate const today = QDate::currentDate();
    if (today.year() == year)
        return today;
    return previous.isValid() ? previous : QDate(year, 1, 1);
}

std::function<bool(QString const&, QVariant&)> branchAccountCheck(TAccDM& dm, db::Notifier& notifier, QString accountField,
                                                                  QString message, QString caption)
{
    // dm and notifier are captured by reference and must outlive the returned function. Only the
    // named field is checked, and a null value passes. A found branch account replaces the value.
    // Otherwise an error is shown, the value is cleared and false is returned.
    return [&dm, &notifier, accountField, message, caption](QString const& field, QVariant& value) {
        if (field != accountField || value.isNull())
            return true;
        if (auto found = findBranchAccount(dm.AccDB(), value.toString())) {
            value = *found;
            return true;
        }
        notifier.error(message, caption);
        value = QVariant();
        return false;
    };
}

} // namespace orbalt::accounts
