/*
 * Builds a row of tool buttons over a Dataset from the buttonInfo table, keeping only the
 * requested flags, and maps each click to one dataset call. updateButtons recomputes which buttons
 * are enabled on every state change, scroll, open, close and data change the dataset announces,
 * and again after each action. click runs the optional before-action hook and asks before Delete.
 * It reports engine errors and stops silently on an abort. Only an action that returns normally
 * emits actionDone.
 */
#include "DbNavigator.h"

#include "GuiNotifier.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace orbalt::ui {

namespace {

// One entry per button: its flag, the text shown on it, and the untranslated tooltip that
// retranslate passes through tr().
struct ButtonInfo {
    DbNavigator::Button button;
    char const* glyph;
    char const* hint;
};

// Glyphs read the same in both directions; the layout puts First at the reading start.
const ButtonInfo buttonInfo[] = {
    {DbNavigator::Button::First, "|◀", QT_TRANSLATE_NOOP("orbalt::ui::DbNavigator", "First record")},
    {DbNavigator::Button::Prior, "◀", QT_TRANSLATE_NOOP("orbalt::ui::DbNavigator", "Prior record")},
    {DbNavigator::Button::Next, "▶", QT_TRANSLATE_NOOP("orbalt::ui::DbNavigator", "Next record")},
    {DbNavigator::Button::Last, "▶|", QT_TRANSLATE_NOOP("orbalt::ui::DbNavigator", "Last record")},
    {DbNavigator::Button::Insert, "+", QT_TRANSLATE_NOOP("orbalt::ui::DbNavigator", "Insert record")},
    {DbNavigator::Button::Delete, "−", QT_TRANSLATE_NOOP("orbalt::ui::DbNavigator", "Delete record")},
    {DbNavigator::Button::Edit, "✎", QT_TRANSLATE_NOOP("orbalt::ui::DbNavigator", "Edit record")},
    {DbNavigator::Button::Post, "✔", QT_TRANSLATE_NOOP("orbalt::ui::DbNavigator", "Post edit")},
    {DbNavigator::Button::Cancel, "✘", QT_TRANSLATE_NOOP("orbalt::ui::DbNavigator", "Cancel edit")},
    {DbNavigator::Button::Refresh, "⟳", QT_TRANSLATE_NOOP("orbalt::ui::DbNavigator", "Refresh data")},
};

// Reversing the characters moves the bar to the other side, then the two triangles are swapped
// through a placeholder so the second replacement does not undo the first; example: "|◀" becomes
// "◀|", then "▶|".
QString mirroredGlyph(QString glyph)
{
    std::reverse(glyph.begin(), glyph.end());
    glyph.replace(u'◀', u'\x1').replace(u'▶', u'◀').replace(u'\x1', u'▶');
    return glyph;
}

} // namespace

DbNavigator::DbNavigator(db::Dataset& dataset, db::Notifier& notifier, Buttons buttons, QWidget* parent)
    : QWidget(parent), m_ds(dataset), m_notifier(notifier)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // Buttons are added in table order whatever the order of the flags passed in; the horizontal
    // layout places them according to the widget's layout direction.
    for (auto const& info : buttonInfo) {
        if (!buttons.testFlag(info.button))
            continue;
        auto* b = new QToolButton(this);
        b->setMinimumWidth(30);
        b->setAutoRaise(false);
        layout->addWidget(b);
        // Buttons are keyed by their flag value; a button left out of the set is absent, and
        // lookups for it give null.
        m_buttons.insert(int(info.button), b);
        Button which = info.button;
        connect(b, &QToolButton::clicked, this, [this, which] { click(which); });
    }
    layout->addStretch();
    // The handlers check this guard, so events after the navigator is destroyed do nothing.
    QPointer<DbNavigator> self(this);
    auto update = [self](db::Dataset&) {
        if (self)
            self->updateButtons();
    };
    m_ds.events.onStateChange.add(update);
    m_ds.events.afterScroll.add(update);
    m_ds.events.afterOpen.add(update);
    m_ds.events.afterClose.add(update);
    m_ds.events.onDataChange.add([self](db::Dataset& ds, QString const&) {
        if (self)
            self->updateButtons();
        (void)ds;
    });
    retranslate();
    updateButtons();
}

void DbNavigator::retranslate()
{
    // Right to left, "first" sits at the right and its arrow points that way.
    bool const rtl = isRightToLeft();
    for (auto const& info : buttonInfo)
        if (auto* b = m_buttons.value(int(info.button))) {
            b->setToolTip(tr(info.hint));
            QString glyph = QString::fromUtf8(info.glyph);
            if (rtl)
                glyph = mirroredGlyph(glyph);
            b->setText(glyph);
        }
}

void DbNavigator::updateButtons()
{
    bool const active = m_ds.isActive();
    bool const browsing = active && m_ds.state() == db::DsState::Browse;
    bool const editing = active && !browsing;
    // Navigation needs browse state and rows; Next and Last also need a record after the current
    // one. Example: 3 records at recNo 2 disables both, since 2 is not below 2.
    bool const rows = active && !m_ds.isEmpty();
    // A read-only dataset disables Insert, Delete and Edit; Post and Cancel are enabled in any
    // non-browse state.
    bool const writable = active && !m_ds.isReadOnly();
    auto set = [this](Button b, bool on) {
        if (auto* w = m_buttons.value(int(b)))
            w->setEnabled(on);
    };
    set(Button::First, browsing && rows && m_ds.recNo() > 0);
    set(Button::Prior, browsing && rows && m_ds.recNo() > 0);
    set(Button::Next, browsing && rows && m_ds.recNo() < m_ds.recordCount() - 1);
    set(Button::Last, browsing && rows && m_ds.recNo() < m_ds.recordCount() - 1);
    set(Button::Insert, browsing && writable);
    set(Button::Delete, browsing && rows && writable);
    set(Button::Edit, browsing && rows && writable);
    set(Button::Post, editing);
    set(Button::Cancel, editing);
    set(Button::Refresh, browsing);
}

void DbNavigator::click(Button b)
{
    // A closed dataset ignores the click without consulting the hook.
    if (!m_ds.isActive())
        return;
    // A hook that returns false stops the action before any dataset call, and no actionDone is
    // emitted.
    if (m_before && !m_before(b))
        return;
    try {
        switch (b) {
        case Button::First: m_ds.first(); break;
        case Button::Prior: m_ds.prior(); break;
        case Button::Next: m_ds.next(); break;
        case Button::Last: m_ds.last(); break;
        case Button::Insert: m_ds.insert(); break;
        case Button::Delete:
            // Declining returns without updating the buttons or emitting actionDone.
            if (m_confirmDelete && !m_notifier.ask(QStringLiteral("Delete record?"), QStringLiteral("Confirm")))
                return;
            m_ds.remove();
            break;
        case Button::Edit: m_ds.edit(); break;
        case Button::Post: m_ds.post(); break;
        case Button::Cancel: m_ds.cancel(); break;
        case Button::Refresh: m_ds.refresh(); break;
        }
    } catch (db::EngineError const& e) {
        // After the report, the buttons are re-read from the dataset's present state and
        // actionDone is not emitted.
        reportEngineError(m_notifier, e);
        updateButtons();
        return;
    } catch (db::Abort const&) {
        updateButtons();
        return;
    }
    updateButtons();
    // Reached only when the dataset call returned normally.
    emit actionDone(b);
}

} // namespace orbalt::ui
