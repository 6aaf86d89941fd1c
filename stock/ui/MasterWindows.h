#pragma once
// The master data windows of the stock program: stores, vendors, the item catalogue, the stock
// rows (a browser and an editor), employees and clients. Each is a modal record window over one
// table of the data module, shown with exec(): it opens the tables it needs when shown and
// closes, when it closes, those it opened. Refusals come from the data module's rules and the
// engine; the windows bind and call.

#include "StockDM.h"

#include "ui/DbNavigator.h"
#include "ui/Localized.h"
#include "ui/SearchWindow.h"

#include <QHash>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTableView;
class QVBoxLayout;

namespace orbalt::ui {
class DatasetModel;
class FieldBinder;
}

namespace orbalt::stock {

// A combo box that lists values (the rows of a table, or fixed ones) with a shown text and
// stores the chosen one's value into a field of the window's table.
class ValueCombo;

// The tables a window needs while it is shown: it opens those that are not open (and reads
// the others afresh) and closes, when it closes, only those it opened.
class ShownTables {
public:
    explicit ShownTables(QList<db::Dataset*> tables) : m_tables(std::move(tables)) {}
    void open(TAccDM& dm);
    void close(TAccDM& dm);

private:
    QList<db::Dataset*> m_tables;
    QList<db::Dataset*> m_opened;
};

// What the record windows share: the fields of one table bound to controls whose object names
// are the field names, a navigator, "Search" over chosen fields, "Print form image" where the
// window has it, and "Close".
class MasterWindow : public ui::LocalizedDialog {
    Q_OBJECT
public:
    ~MasterWindow() override;

    db::Dataset& dataset() { return m_ds; }

    // The control showing a field (or a named read-only value); nullptr when there is none.
    QWidget* control(QString const& name) const;
    template <typename W>
    W* control(QString const& name) const { return qobject_cast<W*>(control(name)); }
    ui::DbNavigator* navigator() const { return m_nav; }
    ui::SearchWindow* searchWindow() const { return m_search; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* printButton() const { return m_print; }   // nullptr where the window has none
    QPushButton* closeButton() const { return m_close; }

    // "Print form image": asks "   Print this form?" and on Yes prints the window's image.
    // Returns whether a page was printed.
    bool printFormImage();
    // The printer the image goes to (tests: a PDF file); by default the system's printer.
    std::function<std::unique_ptr<QPrinter>()> makePrinter;

protected:
    // `tables`: what the window needs open while shown (the edited table among them). The
    // search texts are translated in the context `context` (the window's class).
    MasterWindow(TAccDM& dm, db::Notifier& notifier, db::Dataset& ds, QList<db::Dataset*> tables, char const* context,
                 ui::SearchWindow::Texts searchTexts, QStringList searchFields, bool printable, QWidget* parent);

    // Field controls, added to the form in reading order. The first field of the table keeps
    // its left alignment; the others follow the language (see applyAlignment).
    QLineEdit* addEdit(QString const& field, int maxLength = 0);
    QLineEdit* addDate(QString const& field);
    QCheckBox* addCheck(QString const& field);
    ValueCombo* addChoice(QString const& field, QString const& name = {});
    // A read-only value the window shows beside the fields, refreshed with the record.
    QLineEdit* addShown(QString const& name, std::function<QString()> text);
    void startColumn();          // the next fields go into a new column of the form
    void addLine(QWidget* w);    // a widget of its own under the fields (above the navigator)

    // The window's own texts; the shared buttons, the navigator and the search are done here.
    virtual void retranslateFields() = 0;
    void setLabel(QString const& name, QString const& text);
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void showRecord();           // the controls the binder does not fill, from the current record

    TAccDM& m_dm;
    db::Notifier& m_notifier;
    db::Dataset& m_ds;

private:
    void addRow(QString const& name, QWidget* w);
    void applyAlignment();

    ShownTables m_tables;
    ui::FieldBinder* m_binder;
    QHBoxLayout* m_columns;
    QFormLayout* m_form = nullptr;
    QVBoxLayout* m_body;
    QHash<QString, QWidget*> m_controls;
    QHash<QString, QLabel*> m_labels;
    QWidget* m_first = nullptr;          // the table's first field keeps left alignment
    QList<QLineEdit*> m_aligned;         // the text fields
    QList<QLineEdit*> m_dates;
    QLineEdit* m_typing = nullptr;       // the date being typed, left as typed
    QList<ValueCombo*> m_choices;
    QList<std::pair<QLineEdit*, std::function<QString()>>> m_shown;
    ui::DbNavigator* m_nav;
    ui::SearchWindow* m_search;
    QPushButton* m_searchButton;
    QPushButton* m_print = nullptr;
    QPushButton* m_close;
};

// "Stores"
class TStoreF : public MasterWindow {
    Q_OBJECT
public:
    TStoreF(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);

protected:
    void retranslateFields() override;
};

// "Vendors Record"
class TVendorF : public MasterWindow {
    Q_OBJECT
public:
    TVendorF(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);

protected:
    void retranslateFields() override;
};

// "Master Items"
class TMItemsF : public MasterWindow {
    Q_OBJECT
public:
    TMItemsF(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);

protected:
    void retranslateFields() override;
};

// "Edit Parts": one stock row with its item, store and vendor chosen by name; opening stock
// (InitQ, OnHand) and the counted quantity (C_OnHand) are entered here.
class TEdPartsForm : public MasterWindow {
    Q_OBJECT
public:
    enum class Sort { StoreNo, PartNo };
    TEdPartsForm(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);

    Sort sort() const;
    void setSort(Sort sort);     // "Sort By": orders the stock rows, the other choice cleared
    QRadioButton* sortButton(Sort sort) const;

protected:
    void retranslateFields() override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_sortLabel;
    QRadioButton* m_byStore;
    QRadioButton* m_byPart;
};

// "Browse Parts": the stock rows with their item's description; "&Edit" opens the editor on
// the first stock row of the chosen item and closes the browser after it, a double-click opens
// it and the browser stays.
class TBrPartsForm : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TBrPartsForm(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TBrPartsForm() override;

    QTableView* grid() const { return m_grid; }
    ui::DbNavigator* navigator() const { return m_nav; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* closeButton() const { return m_close; }
    TEdPartsForm& editor() const { return *m_editor; }

    // Opens the editor on the first stock row of the current row's item; true after "&Edit"
    // closes the browser once the editor is closed.
    void editCurrent(bool thenClose);
    // How the editor is run (tests answer it without a modal loop).
    std::function<int(QDialog&)> execDialog;

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    TAccDM& m_dm;
    ShownTables m_tables;
    ui::DatasetModel* m_model;
    QTableView* m_grid;
    ui::DbNavigator* m_nav;
    QPushButton* m_edit;
    QPushButton* m_close;
    TEdPartsForm* m_editor;
};

// "Employee Record"
class TEmp2F : public MasterWindow {
    Q_OBJECT
public:
    TEmp2F(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);

protected:
    void retranslateFields() override;
};

// "Edit Clients": opens on the table's current client, or on the one a caller names.
class TEdCustForm : public MasterWindow {
    Q_OBJECT
public:
    TEdCustForm(TAccDM& dm, db::Notifier& notifier, QWidget* parent = nullptr);

    // The client the next showing opens on (empty: the current one).
    void openOn(QString const& custNo) { m_openOn = custNo; }

protected:
    void retranslateFields() override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_openOn;
};

} // namespace orbalt::stock
