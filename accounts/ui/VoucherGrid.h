#pragma once
// What the voucher windows share: a lines grid that edits its dataset in place, and the
// pieces each window wires the same way (guarded dataset handlers, the posted mark).

#include "AccDM.h"

#include "ui/DatasetModel.h"
#include "ui/EntryGrid.h"
#include "ui/GuardedEvent.h"

#include <QPointer>
#include <QTableView>
#include <functional>

class QDateEdit;
class QLabel;

namespace orbalt::accounts {

using ui::onEvent;

// A grid model that writes what is typed into the dataset: typing into a row puts it into Edit
// (into a new row when the grid is empty), money and date columns take what reads as one.
class LinesModel : public ui::DatasetModel {
    Q_OBJECT
public:
    LinesModel(TAccDM& dm, db::Dataset& lines, QStringList fields, QStringList editable, QObject* parent = nullptr);

    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    // Called with a typed value before it is stored; may change it. False: refused (the value,
    // as changed, is stored all the same and the cell is opened again).
    std::function<bool(QString const& field, QVariant& value)> check;
    // Called before anything is typed; false refuses the key.
    std::function<bool()> canType;

    // An open grid ends in a blank row: typing there adds a line.
    int rowCount(QModelIndex const& parent = {}) const override;
    Qt::ItemFlags flags(QModelIndex const& index) const override;
    bool setData(QModelIndex const& index, QVariant const& value, int role = Qt::EditRole) override;
    QVariant data(QModelIndex const& index, int role) const override;   // amounts to the right
    QString field(int column) const { return m_fields.value(column); }
    int column(QString const& field) const { return int(m_fields.indexOf(field)); }

signals:
    void refused(QModelIndex const& index);

private:
    TAccDM& m_dm;
    db::Dataset& m_lines;
    QStringList m_fields;
    QStringList m_editable;
    bool m_locked = false;
};

// The grid of a voucher's lines: cells open on a key or a double click; an entry refused at
// column exit opens its cell again.
class LinesGrid : public ui::EntryGrid {
    Q_OBJECT
public:
    LinesGrid(LinesModel* model, QWidget* parent = nullptr);
    LinesModel* linesModel() const { return m_model; }

private:
    LinesModel* m_model;
};

// The check of a lines grid's account column: a typed number must be a Branch account and is
// stored as the chart spells it; otherwise the message, the account blanked and the cell open.
std::function<bool(QString const&, QVariant&)> branchAccountCheck(TAccDM& dm, db::Notifier& notifier, QString accountField,
                                                                  QString message, QString caption = {});

// The "Posted" stamp of a posted voucher.
QLabel* makePostedMark(QWidget* parent);
// A date box with a calendar that shows a blank date as empty.
QDateEdit* makeDateEdit(QWidget* parent);
// The header is saved before its lines are touched; false (focus back on `refused`) when the
// rules refuse it.
bool saveHeaderFirst(TAccDM& dm, db::Dataset& header, QWidget* refused);
// Puts the current line into Edit, or starts one in an empty grid, for the account picker.
bool editCurrentLine(TAccDM& dm, db::Dataset& lines);

// The date a new voucher starts with: today in the open year, otherwise the date of the
// voucher it follows, otherwise the first day of the open year.
QDate newVoucherDate(TAccDM& dm, QDate previous);

} // namespace orbalt::accounts
