#pragma once
// "Retained Earnings": a record editor over WorkP, one row per month, with the account's name
// from the chart and the computed retained earnings RT = Profit − Begin + Ending, which the
// balance sheet reads for its month.

#include "AccDM.h"

#include "ui/Localized.h"

#include <QHash>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbalt::ui {
class DbNavigator;
class FieldBinder;
}

namespace orbalt::accounts {

class TWPF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TWPF(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);

    // The edit of a field: WPN, AccN, Profit, Begin, Ending, and the read-only AccName and RT.
    QLineEdit* edit(QString const& field) const { return m_edits.value(field); }
    ui::DbNavigator* navigator() const { return m_nav; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void retranslate() override;
    void done(int result) override;       // saves or drops an edit first

private:
    TAccDM& m_dm;
    db::Notifier& m_notifier;
    ui::FieldBinder* m_binder;
    ui::DbNavigator* m_nav;
    QHash<QString, QLineEdit*> m_edits;
    QDateEdit* m_date;
    struct Caption {
        char const* source;
        char const* comment = nullptr;
        Caption(char const* s) : source(s) {}
        Caption(char const* s, char const* c) : source(s), comment(c) {}
    };
    QList<std::pair<QLabel*, Caption>> m_labels;
    QPushButton* m_close;
};

} // namespace orbalt::accounts
