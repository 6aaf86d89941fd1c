/*
 * Keeps Qt widgets and fields of a db::Dataset in step both ways. Each binding shows the current
 * record's field whenever onRecord fires and sends user edits through writeField, which reports
 * engine errors to the notifier. When a write fails, the binding shows the stored value again.
 * ValueChoice, RowChoice, bindMoney and bindText each keep a flag or rely on a user-only signal,
 * so that their own display updates are not taken for edits. accountRowTexts builds indented
 * labels for chart rows that a RowChoice can list.
 */
#include "ChartWidgets.h"

#include "ui/GuiNotifier.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QHash>
#include <QSet>

namespace orbalt::accounts {

using db::Dataset;
using db::DsState;

namespace {

// Runs f whenever the record shown changes (or the dataset closes), while the widget lives.
void onRecord(Dataset& ds, QObject* widget, std::function<void()> f)
{
    // The handlers hold only a guarded pointer, so once the widget is destroyed they do nothing
    // instead of touching it.
    QPointer<QObject> guard(widget);
    ds.events.onDataChange.add([guard, f](Dataset&, QString const&) {
        if (guard)
            f();
    });
    ds.events.afterClose.add([guard, f](Dataset&) {
        if (guard)
            f();
    });
}

QVariant shownValue(Dataset& ds, QString const& field)
{
    // Null when the dataset is closed, or when it is browsing with no rows and so has no current
    // record. An insert into an empty dataset is still read, because its state is not Browse.
    return ds.isActive() && (ds.state() != DsState::Browse || !ds.isEmpty()) ? ds.value(field) : QVariant();
}

} // namespace

// Puts a browsing dataset into edit so that a click changes the current record, but never posts.
// It returns false, after reporting an EngineError or quietly on Abort, so that the caller can
// show the stored value again.
bool writeField(Dataset& ds, QString const& field, QVariant const& value, db::Notifier& notifier)
{
    if (!ds.isActive())
        return false;
    try {
        if (ds.state() == DsState::Browse)
            ds.edit();
        ds.setValue(field, value);
        return true;
    } catch (db::EngineError const& e) {
        ui::reportEngineError(notifier, e);
    } catch (db::Abort const&) {
    }
    return false;
}

// True when nothing is pending. An edit with no change is cancelled rather than posted, so that it
// writes nothing. A failure is reported like writeField's and gives false.
bool finishEditing(Dataset& ds, db::Notifier& notifier)
{
    if (!ds.isActive() || ds.state() == DsState::Browse)
        return true;
    try {
        if (ds.isModified())
            ds.post();
        else
            ds.cancel();
        return true;
    } catch (db::EngineError const& e) {
        ui::reportEngineError(notifier, e);
    } catch (db::Abort const&) {
    }
    return false;
}

// ---- ValueChoice -----------------------------------------------------------------------

ValueChoice::ValueChoice(QStringList values, QWidget* parent) : QWidget(parent), m_values(std::move(values)), m_group(new QButtonGroup(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Button ids are the values' indexes, which maps idClicked back to m_values; the object name
    // is the value, so a button can be found by it.
    for (int i = 0; i < m_values.size(); ++i) {
        auto* b = new QRadioButton(m_values[i], this);
        b->setObjectName(m_values[i]);
        m_group->addButton(b, i);
        m_buttons << b;
        row->addWidget(b);
    }
    row->addStretch();
    // idClicked comes from clicks only, not from setChecked, so show() never calls choose.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { choose(m_values.value(id)); });
}

void ValueChoice::bind(Dataset& ds, QString const& field, db::Notifier& notifier)
{
    m_ds = &ds;
    m_field = field;
    m_notifier = &notifier;
    onRecord(ds, this, [this] { show(shownValue(*m_ds, m_field).toString()); });
    show(shownValue(ds, field).toString());
}

void ValueChoice::setTexts(QStringList const& texts)
{
    // Only button texts change, and at most as many buttons as texts are given. The values written
    // to the field stay the same in every language.
    for (int i = 0; i < m_buttons.size() && i < texts.size(); ++i)
        m_buttons[i]->setText(texts[i]);
}

QString ValueChoice::value() const
{
    // With no button checked the id is -1, and value(-1) gives an empty string.
    return m_values.value(m_group->checkedId());
}

QRadioButton* ValueChoice::button(QString const& value) const
{
    // An unknown value gives index -1, so the result is nullptr.
    return m_buttons.value(m_values.indexOf(value));
}

void ValueChoice::show(QString const& value)
{
    int const i = m_values.indexOf(value);
    // An exclusive group cannot uncheck its last checked button. Turning exclusivity off lets a
    // value outside the list, such as a null field, leave every button unchecked.
    m_group->setExclusive(false);
    for (int k = 0; k < m_buttons.size(); ++k)
        m_buttons[k]->setChecked(k == i);
    m_group->setExclusive(true);
}

void ValueChoice::choose(QString const& value)
{
    // Unbound, the choice is only shown and emitted. Bound and refused, the stored value comes
    // back and chosen is not emitted.
    if (m_ds && !writeField(*m_ds, m_field, value, *m_notifier)) {
        show(shownValue(*m_ds, m_field).toString());
        return;
    }
    show(value);
    emit chosen(value);
}

// ---- RowChoice -------------------------------------------------------------------------

RowChoice::RowChoice(QWidget* parent) : QComboBox(parent)
{
    // activated fires only on the user's pick, not on setCurrentIndex.
    connect(this, &QComboBox::activated, this, [this](int index) { choose(itemData(index)); });
}

void RowChoice::setSource(Dataset& source, QString const& keyField, Texts texts)
{
    m_source = &source;
    m_keyField = keyField;
    m_texts = std::move(texts);
    QPointer<RowChoice> self(this);
    // The list is rebuilt after each of these events, so it follows the source's rows as they are
    // opened, saved, deleted or closed.
    for (auto* ev : {&source.events.afterOpen, &source.events.afterRefresh, &source.events.afterPost, &source.events.afterDelete,
                     &source.events.afterClose})
        ev->add([self](Dataset&) {
            if (self)
                self->reload();
        });
    reload();
}

void RowChoice::bind(Dataset& target, QString const& field, db::Notifier& notifier)
{
    m_target = &target;
    m_field = field;
    m_notifier = &notifier;
    onRecord(target, this, [this] { showKey(shownValue(*m_target, m_field)); });
    showKey(shownValue(target, field));
}

void RowChoice::reload()
{
    // Blocks choose while the items are rebuilt.
    m_showing = true;
    clear();
    // Item 0, empty with null data, stands for no row, so source row r sits at item r + 1.
    addItem(QString(), QVariant());   // none
    if (m_source && m_source->isActive()) {
        // m_texts gives one text per row in row order; a missing text becomes an empty string
        // through value(r).
        QStringList const texts = m_texts(*m_source);
        for (int r = 0; r < m_source->recordCount(); ++r)
            addItem(texts.value(r), m_source->valueAtRow(r, m_keyField));
    }
    m_showing = false;
    if (m_target)
        showKey(shownValue(*m_target, m_field));
}

void RowChoice::showKey(QVariant const& key)
{
    m_showing = true;
    int at = 0;
    // Keys are compared as strings, so an integer key matches its text form. A null key or no
    // match selects item 0, and with duplicate keys the last one wins.
    for (int i = 1; i < count(); ++i)
        if (!key.isNull() && itemData(i).toString() == key.toString())
            at = i;
    setCurrentIndex(at);
    m_showing = false;
}

void RowChoice::choose(QVariant const& key)
{
    // Ignores the index changes made by showKey and reload.
    if (m_showing || !m_target)
        return;
    if (!writeField(*m_target, m_field, key, *m_notifier))
        showKey(shownValue(*m_target, m_field));
}

// ---- text boxes ------------------------------------------------------------------------

namespace {
// Name of the dynamic property that marks an unreadable or oversized amount.
const char* const badAmount = "badAmount";
}

bool hasBadAmount(QLineEdit* edit)
{
    return edit->property(badAmount).toBool();
}

void bindMoney(QLineEdit* edit, Dataset& ds, QString const& field, db::Notifier& notifier)
{
    auto mark = [edit](bool bad) {
        edit->setProperty(badAmount, bad);
        edit->setStyleSheet(bad ? QStringLiteral("QLineEdit { color: #b00020; }") : QString());
    };
    // While the user types, the box keeps the text as typed.
    auto typing = std::make_shared<bool>(false);
    // Skipped while the typed text is being written, so the box is not reformatted under the
    // user's cursor.
    auto show = [edit, &ds, field, mark, typing] {
        if (*typing)
            return;
        QVariant v = shownValue(ds, field);
        edit->setText(v.isNull() || !v.isValid() ? QString() : v.value<db::Money>().toString());
        mark(false);
    };
    // textEdited comes only from user edits, never from setText, so show() cannot loop back into a
    // write.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [&ds, field, &notifier, mark, typing](QString const& text) {
        auto m = db::Money::parse(text);
        bool const empty = text.trimmed().isEmpty();
        // An amount beyond what the field stores is a bad amount like any unreadable text.
        bool const bad = !empty && (!m || !m->withinLimit());
        mark(bad);
        // Bad text writes nothing: the field keeps its last value while the box shows the text in
        // red.
        if (bad)
            return;
        *typing = true;
        writeField(ds, field, empty ? QVariant() : QVariant::fromValue(*m), notifier);
        *typing = false;
    });
    onRecord(ds, edit, show);
    show();
}

void bindText(QPlainTextEdit* edit, Dataset& ds, QString const& field, db::Notifier& notifier)
{
    // setPlainText also emits textChanged; this flag stops that signal from writing the shown text
    // back.
    auto showing = std::make_shared<bool>(false);
    auto show = [edit, &ds, field, showing] {
        QString text = shownValue(ds, field).toString();
        // Replaced only on a difference, so the cursor stays put when the record sends back the
        // text just typed.
        if (edit->toPlainText() != text) {
            *showing = true;
            edit->setPlainText(text);
            *showing = false;
        }
    };
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, &ds, field, &notifier, showing, show] {
        if (*showing)
            return;
        QString text = edit->toPlainText();
        // Empty text is stored as null.
        if (!writeField(ds, field, text.isEmpty() ? QVariant() : QVariant(text), notifier))
            show();
    });
    onRecord(ds, edit, show);
    show();
}

// The level of a row is the number of its ancestors found in the chart, three spaces each. For
// example, 1101 under 11 under 1 gets six spaces before "1101  " and its name. The texts follow
// row order, as RowChoice's Texts expect.
QStringList accountRowTexts(Dataset& chart)
{
    QHash<QString, QString> parent;
    for (int r = 0; r < chart.recordCount(); ++r)
        parent.insert(chart.valueAtRow(r, u"Acc_No").toString(), chart.valueAtRow(r, u"Acc_Up_No").toString());
    QStringList texts;
    for (int r = 0; r < chart.recordCount(); ++r) {
        QString const no = chart.valueAtRow(r, u"Acc_No").toString();
        int level = 0;
        QSet<QString> seen{no};
        // The chain stops at an empty parent, at a parent missing from the chart, or at one
        // already seen, so a cycle in Acc_Up_No cannot loop forever.
        for (QString up = parent.value(no); !up.isEmpty() && parent.contains(up) && !seen.contains(up); up = parent.value(up)) {
            seen.insert(up);
            ++level;
        }
        texts << QString(level * 3, u' ') + no + QStringLiteral("  ") + chart.valueAtRow(r, u"Acc_AName").toString();
    }
    return texts;
}

} // namespace orbalt::accounts
