#pragma once
// The selection dialogs of the stock lists and totals: "Items With Number Ranging:", the three
// ranges of the stores reports, "Unit Kind Query" and "Vendor Range". Each is made once and
// keeps its choices between runs.

#include "StockDM.h"
#include "StockReportLayouts.h"

#include "db/Notifier.h"
#include "ui/Localized.h"

#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace orbalt::stock {

class TListRangeDlg : public ui::LocalizedDialog {
    Q_OBJECT
public:
    enum class Range { Items, Stores, UnitKinds, Vendors };
    TListRangeDlg(Range range, TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);

    Range range() const { return m_range; }
    // Shows the dialog (the lists filled from the year) and, on OK, writes its range into
    // `choices`. False when cancelled.
    bool choose(reports::ListingChoices& choices);

    QList<QLineEdit*> const& edits() const { return m_edits; }   // from, to (three pairs for stores)
    QComboBox* fromList() const { return m_from; }
    QComboBox* toList() const { return m_to; }
    void accept() override;                                     // refuses a box that is no whole number

protected:
    void retranslate() override;

private:
    void fillLists();

    Range m_range;
    TAccDM& m_dm;
    db::Notifier& m_notifier;
    QList<QLabel*> m_captions;
    QList<QLineEdit*> m_edits;
    QComboBox* m_from = nullptr;
    QComboBox* m_to = nullptr;
    QList<QLabel*> m_boundLabels;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace orbalt::stock
