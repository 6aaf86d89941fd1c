#pragma once
// Data-aware controls the chart windows need beside the shared binder: choices that store a
// fixed English value while showing a translated text, a list of another table's rows that
// stores the chosen key, a money box, and a multi-line text box.

#include "db/Dataset.h"
#include "db/Notifier.h"

#include <QComboBox>
#include <QPointer>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace orbalt::accounts {

// Puts the dataset into Edit when it browses and stores the value; a refusal or an engine
// error (shown by the usual conventions) leaves the field as it was and returns false.
bool writeField(db::Dataset& ds, QString const& field, QVariant const& value, db::Notifier& notifier);

// A window closing while its record is being edited saves a changed record and drops an
// untouched one; false when the save was refused (the window then stays open).
bool finishEditing(db::Dataset& ds, db::Notifier& notifier);

// Radio buttons for a field that holds one of a few stored values ("Master", "Branch").
class ValueChoice : public QWidget {
    Q_OBJECT
public:
    explicit ValueChoice(QStringList values, QWidget* parent = nullptr);
    void bind(db::Dataset& ds, QString const& field, db::Notifier& notifier);
    void setTexts(QStringList const& texts);          // shown in place of the stored values
    QString value() const;                            // the checked stored value; empty: none
    QRadioButton* button(QString const& value) const;
    void choose(QString const& value);                // as a click: stores it

signals:
    void chosen(QString const& value);

private:
    void show(QString const& value);
    QStringList m_values;
    QList<QRadioButton*> m_buttons;
    QButtonGroup* m_group;
    db::Dataset* m_ds = nullptr;
    QString m_field;
    db::Notifier* m_notifier = nullptr;
};

// A list of the rows of a source dataset that stores the chosen row's key in a field.
class RowChoice : public QComboBox {
    Q_OBJECT
public:
    using Texts = std::function<QStringList(db::Dataset& source)>;   // one per row
    explicit RowChoice(QWidget* parent = nullptr);
    void setSource(db::Dataset& source, QString const& keyField, Texts texts);
    void bind(db::Dataset& target, QString const& field, db::Notifier& notifier);
    // Reads the source's rows again (after it was opened or changed).
    void reload();
    QVariant key() const { return currentData(); }
    void choose(QVariant const& key);                  // as a pick from the list: stores it

private:
    void showKey(QVariant const& key);
    db::Dataset* m_source = nullptr;
    QString m_keyField;
    Texts m_texts;
    db::Dataset* m_target = nullptr;
    QString m_field;
    db::Notifier* m_notifier = nullptr;
    bool m_showing = false;
};

// Shows a money field with three decimals and stores what the user types as soon as it reads
// as an amount (a box that does not read as one turns red and stores nothing).
void bindMoney(QLineEdit* edit, db::Dataset& ds, QString const& field, db::Notifier& notifier);
// A money box whose text does not read as an amount.
bool hasBadAmount(QLineEdit* edit);

void bindText(QPlainTextEdit* edit, db::Dataset& ds, QString const& field, db::Notifier& notifier);

// The rows of a chart dataset as "number  name", indented by their level in the tree.
QStringList accountRowTexts(db::Dataset& chart);

} // namespace orbalt::accounts
