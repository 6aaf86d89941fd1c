/*
 * Keeps editors in step with fields of the dataset's current record. Each binding pairs a widget,
 * a field name and a function that shows a value in that widget. refresh pushes the current values
 * into the widgets. A user edit goes through change, which starts editing if needed and sets the
 * field. m_showing stops signals raised while showing values from being written back, and
 * m_changing stops the binder's own write from refreshing through the data-change event.
 */
#include "FieldBinder.h"

#include "GuiNotifier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace orbalt::ui {

FieldBinder::FieldBinder(db::Dataset& dataset, db::Notifier& notifier, QObject* parent)
    : QObject(parent), m_ds(dataset), m_notifier(notifier)
{
    // The handlers check this guard, so events after the binder is destroyed do nothing.
    QPointer<FieldBinder> self(this);
    m_ds.events.onDataChange.add([self](db::Dataset&, QString const&) {
        if (self && !self->m_changing)
            self->refresh();
    });
    m_ds.events.afterClose.add([self](db::Dataset&) {
        if (self)
            self->refresh();
    });
}

void FieldBinder::add(QWidget* w, QString const& field, std::function<void(QVariant const&)> show)
{
    m_bindings.push_back({w, field, std::move(show)});
    refresh();
}

void FieldBinder::refresh(QWidget const* except)
{
    m_showing = true;
    for (auto const& b : m_bindings) {
        if (!b.widget || b.widget == except)
            continue;
        // An inactive dataset, or a browsing one with no records, shows a null value; in edit or
        // insert the current buffer is shown even on an empty table.
        QVariant v = m_ds.isActive() && (m_ds.state() != db::DsState::Browse || !m_ds.isEmpty()) ? m_ds.value(b.field) : QVariant();
        b.show(v);
    }
    m_showing = false;
}

bool FieldBinder::beginChange()
{
    if (!m_ds.isActive())
        return false;
    // Already editing or inserting, so the field can be set without calling edit() again.
    if (m_ds.state() == db::DsState::Edit || m_ds.state() == db::DsState::Insert)
        return true;
    try {
        m_ds.edit();
        return true;
    } catch (db::EngineError const& e) {
        // A failure to start editing is reported and the change is dropped; an abort drops it
        // silently.
        reportEngineError(m_notifier, e);
    } catch (db::Abort const&) {
    }
    return false;
}

void FieldBinder::change(QWidget* source, QString const& field, QVariant const& value)
{
    if (m_showing)
        return;
    m_changing = true;
    bool ok = beginChange();
    if (ok) {
        try {
            m_ds.setValue(field, value);
        } catch (db::EngineError const& e) {
            reportEngineError(m_notifier, e);
            ok = false;
        } catch (db::Abort const&) {
            ok = false;
        }
    }
    m_changing = false;
    // What is typed stays as typed; the other controls show the row as the edit read it.
    refresh(ok ? source : nullptr);
}

void FieldBinder::bind(QLineEdit* edit, QString const& field)
{
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field](QString const& text) {
        // Clearing the text stores a null value rather than an empty string.
        change(edit, field, text.isEmpty() ? QVariant() : QVariant(text));
    });
    add(edit, field, [edit](QVariant const& v) {
        // Text is rewritten only when it differs, so an edit already showing the value keeps its
        // cursor.
        if (edit->text() != v.toString())
            edit->setText(v.toString());
    });
}

void FieldBinder::bind(QComboBox* combo, QString const& field)
{
    connect(combo, &QComboBox::textActivated, this, [this, combo, field](QString const& text) { change(combo, field, text); });
    add(combo, field, [combo](QVariant const& v) {
        int i = combo->findText(v.toString());
        // A value missing from the list shows as free text in an editable combo; otherwise index
        // -1 leaves nothing selected.
        if (combo->isEditable() && i < 0)
            combo->setEditText(v.toString());
        else
            combo->setCurrentIndex(i);
    });
}

void FieldBinder::bind(QCheckBox* check, QString const& field)
{
    connect(check, &QCheckBox::clicked, this, [this, check, field](bool on) { change(check, field, on); });
    add(check, field, [check](QVariant const& v) {
        QString t = v.toString();
        // A non-logical value counts as checked when it reads True in any letter case, or 1.
        check->setChecked(v.typeId() == QMetaType::Bool ? v.toBool() : t.compare(u"True", Qt::CaseInsensitive) == 0 || t == u"1");
    });
}

void FieldBinder::bind(QDateEdit* edit, QString const& field)
{
    connect(edit, &QDateEdit::userDateChanged, this, [this, edit, field](QDate d) { change(edit, field, d); });
    add(edit, field, [edit](QVariant const& v) {
        QDate d = v.toDate();
        // An invalid or null date shows as the editor's minimum date.
        edit->setDate(d.isValid() ? d : edit->minimumDate());
    });
}

} // namespace orbalt::ui
