#pragma once
// Binds edits, combo boxes, check boxes and date edits to fields of a Dataset: they show the
// current record, and typing into one puts the dataset into Edit (a locked row shows the
// record-locked window and the control returns to the stored value).

#include "db/Dataset.h"
#include "db/Notifier.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QWidget;

namespace orbalt::ui {

class FieldBinder : public QObject {
    Q_OBJECT
public:
    FieldBinder(db::Dataset& dataset, db::Notifier& notifier, QObject* parent = nullptr);

    void bind(QLineEdit* edit, QString const& field);
    void bind(QComboBox* combo, QString const& field);   // the item text is the value
    void bind(QCheckBox* check, QString const& field);
    void bind(QDateEdit* edit, QString const& field);

    // Shows the current record in every bound control (but `except`, the one being typed into).
    void refresh(QWidget const* except = nullptr);
    db::Dataset& dataset() { return m_ds; }

private:
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        std::function<void(QVariant const&)> show;
    };
    // Puts the dataset into Edit (or Insert on an empty table) before a change; false when refused.
    bool beginChange();
    void change(QWidget* source, QString const& field, QVariant const& value);
    void add(QWidget* w, QString const& field, std::function<void(QVariant const&)> show);

    db::Dataset& m_ds;
    db::Notifier& m_notifier;
    std::vector<Binding> m_bindings;
    bool m_showing = false;    // controls are being filled from the dataset
    bool m_changing = false;   // a control's change is going into the dataset
};

} // namespace orbalt::ui
