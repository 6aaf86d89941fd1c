#pragma once
// The company windows: TCompF2 (companies and their fiscal years), TCompSearchF (search by the
// field that orders the companies) and TLookUpCompF ("Open Specific Account").

#include "Localized.h"

#include "db/Dataset.h"
#include "db/Notifier.h"
#include "store/ActiveContext.h"

#include <QDate>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QVBoxLayout;

namespace orbalt::ui {

class DatasetModel;
class DbNavigator;
class FieldBinder;
class TCompSearchF;

// Order of the company table: "No", "Name", "Address".
enum class CompanySort { No = 0, Name = 1, Address = 2 };
QString companySortField(CompanySort sort);

class TCompF2 : public LocalizedDialog {
    Q_OBJECT
public:
    TCompF2(store::ActiveBooks& books, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TCompF2() override;

    db::Dataset& CompT() { return *m_comp; }    // after openTables()
    db::Dataset& AlT() { return *m_years; }
    // Opens the two tables (the command does this before showing the window) and closes them.
    void openTables();
    void closeTables();

    CompanySort sort() const;
    void setSort(CompanySort sort);
    int yearCompany() const { return m_company; }
    int newYear() const;
    void setNewYear(int year);
    QString drive() const { return m_drive; }

    // "Add Year" and "Delete Year" of the "Financial Years" tab.
    void addYear();
    void deleteYear();

    db::Notifier& notifier() { return m_notifier; }
    DbNavigator* navigator() const { return m_nav; }
    QTabWidget* tabs() const { return m_tabs; }
    QLineEdit* fieldEdit(QString const& field) const;
    QTableView* yearGrid() const { return m_yearGrid; }
    TCompSearchF* searchWindow() const { return m_search; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ensureTables();
    void takeCompany();
    void takeYearFromGrid();
    void applyAlignment();

    store::ActiveBooks& m_books;
    db::Notifier& m_notifier;
    std::unique_ptr<db::Dataset> m_comp;
    std::unique_ptr<db::Dataset> m_years;
    FieldBinder* m_binder = nullptr;
    DatasetModel* m_yearModel = nullptr;
    DbNavigator* m_nav = nullptr;
    QVBoxLayout* m_navSlot;
    QTabWidget* m_tabs;
    QList<std::pair<QString, QLineEdit*>> m_edits;
    QList<QLabel*> m_editLabels;
    QButtonGroup* m_sortGroup;
    QLabel* m_sortLabel;
    QList<QRadioButton*> m_sortButtons;
    QPushButton* m_searchButton;
    QLabel* m_noLabel;
    QLabel* m_nameLabel;
    QLineEdit* m_yearCompNo;
    QLineEdit* m_yearCompName;
    QLabel* m_gridLabel;
    QTableView* m_yearGrid;
    QLabel* m_newYearLabel;
    QSpinBox* m_newYear;
    QPushButton* m_addYear;
    QPushButton* m_deleteYear;
    TCompSearchF* m_search;
    int m_company = 0;
    QString m_drive;
};

class TCompSearchF : public LocalizedDialog {
    Q_OBJECT
public:
    explicit TCompSearchF(TCompF2& companies);

    void setWord(QString const& word);
    void setPartial(bool partial);
    void setSearchBy(CompanySort sort);
    // Looks the word up in the ordering field; returns whether a row was found. Partial: the
    // window closes either way; exact: it closes when found, otherwise "Record Not Found".
    bool search();

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;

private:
    TCompF2& m_companies;
    QLabel* m_wordLabel;
    QLineEdit* m_word;
    QLabel* m_byLabel;
    QButtonGroup* m_by;
    QList<QRadioButton*> m_byButtons;
    QCheckBox* m_partial;
    QPushButton* m_search;
};

class TLookUpCompF : public LocalizedDialog {
    Q_OBJECT
public:
    TLookUpCompF(store::ActiveBooks& books, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TLookUpCompF() override;

    // Opened when shown (the master database exists only after the login), closed when hidden.
    void openTables();
    void closeTables();
    db::Dataset& companies() { return *m_comp; }
    db::Dataset& years() { return *m_years; }
    // Makes the selected company and year the active ones; false when nothing was selected or
    // the year could not be opened.
    bool activateSelected();

signals:
    void activated();

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    store::ActiveBooks& m_books;
    db::Notifier& m_notifier;
    std::unique_ptr<db::Dataset> m_comp;
    std::unique_ptr<db::Dataset> m_years;
    QLabel* m_compLabel;
    QLabel* m_yearLabel;
    QListView* m_compList;
    QListView* m_yearList;
    QPushButton* m_activate;
};

} // namespace orbalt::ui
