#pragma once
// Record navigator over a Dataset with a chosen set of buttons. A before-action hook may stop
// a button's action (return false); engine errors reach the user by the usual conventions.

#include "db/Dataset.h"
#include "db/Notifier.h"

#include <QFlags>
#include <QHash>
#include <QWidget>
#include <functional>

class QToolButton;

namespace orbalt::ui {

class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Button { First = 0x1, Prior = 0x2, Next = 0x4, Last = 0x8, Insert = 0x10, Delete = 0x20,
                        Edit = 0x40, Post = 0x80, Cancel = 0x100, Refresh = 0x200 };
    Q_DECLARE_FLAGS(Buttons, Button)
    static constexpr Buttons allButtons() { return Buttons(0x3ff); }

    DbNavigator(db::Dataset& dataset, db::Notifier& notifier, Buttons buttons = allButtons(), QWidget* parent = nullptr);

    void setBeforeAction(std::function<bool(Button)> hook) { m_before = std::move(hook); }
    // Delete asks "Delete record?" first unless switched off.
    void setConfirmDelete(bool on) { m_confirmDelete = on; }
    QToolButton* button(Button b) const { return m_buttons.value(int(b)); }
    // Runs a button's action as a click would.
    void click(Button b);
    void updateButtons();
    void retranslate();

signals:
    void actionDone(orbalt::ui::DbNavigator::Button button);

private:
    db::Dataset& m_ds;
    db::Notifier& m_notifier;
    QHash<int, QToolButton*> m_buttons;
    std::function<bool(Button)> m_before;
    bool m_confirmDelete = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DbNavigator::Buttons)

} // namespace orbalt::ui
