#pragma once
// The first start of the accounting or stock program where the data root holds no books yet:
// it says where the books will be kept and offers to start the office's own books (the company
// and year windows then lead on after the login) or to open the demo books first. Either
// choice makes the data root and keeps the language the window shows for this workstation.

#include "Localized.h"

#include "db/Notifier.h"
#include "store/Store.h"

class QLabel;
class QPushButton;

namespace orbalt::ui {

class TFirstStartF : public LocalizedDialog {
    Q_OBJECT
public:
    enum class Choice { None, OwnBooks, DemoBooks };

    // A failure to make the books is told through `notifier`, and the window stays.
    TFirstStartF(store::Store& store, db::Notifier& notifier, QWidget* parent = nullptr);

    Choice choice() const { return m_choice; }
    QPushButton* ownBooksButton() const { return m_own; }
    QPushButton* demoButton() const { return m_demo; }
    QPushButton* languageButton() const { return m_language; }

protected:
    void retranslate() override;

private:
    // Makes the books the choice asks for; on failure says why and stays open.
    void choose(Choice choice);

    store::Store& m_store;
    db::Notifier& m_notifier;
    Choice m_choice = Choice::None;
    QLabel* m_heading;
    QLabel* m_where;
    QLabel* m_root;
    QLabel* m_next;
    QPushButton* m_own;
    QPushButton* m_demo;
    QPushButton* m_exit;
    QPushButton* m_language;
};

// The language of the first start: Arabic on a desktop whose first language is Arabic.
i18n::Language desktopLanguage();

// The demo books on an initialised, empty data root, made by the `orbalt` administration tool
// installed beside the program (`orbalt demo`). Throws StoreError with its one-line reason.
void makeDemoBooks(store::Store& store);

} // namespace orbalt::ui
