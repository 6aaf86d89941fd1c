#pragma once
// The accounting program as a user starts it: the login window, the supervisor's password, then
// the main window over the company's last opened year. Base is the test's own fixture
// (EngineTest, or BooksTest when the test writes rows of its own first).

#include "ui/TMainF.h"

#include "auth/Login.h"
#include "ui/Localized.h"
#include "ui/TPasswordDlg.h"

#include "BooksFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace orbalt::test {

template <class Base>
class ProgramTest : public Base {
protected:
    void TearDown() override
    {
        stopProgram();
        ui::switchProgramLanguage(i18n::Language::English);
        Base::TearDown();
    }

    // Company 1's year 2004 is the one opened last, under this name.
    void openLast(QString const& company)
    {
        store::recordLastOpened(Base::root().storeAs(QStringLiteral("7593")).master(), {1, company, QStringLiteral("2004")});
    }

    void startProgram(db::Notifier& notifier)
    {
        m_settings = std::make_unique<store::Settings>(Base::root().path());
        m_store = std::make_unique<store::Store>(*m_settings, m_session);
        m_books = std::make_unique<store::ActiveBooks>(*m_store, m_session);
        m_login = std::make_unique<auth::Login>(*m_settings);
        m_dlg = std::make_unique<ui::TPasswordDlg>(*m_login, *m_books, *m_settings, "Orbalt Accounting");
        m_main = std::make_unique<accounts::TMainF>(*m_books, *m_settings, notifier, *m_dlg);
        QObject::connect(m_dlg.get(), &ui::TPasswordDlg::loggedIn, m_main.get(), &QWidget::show);
        m_dlg->show();
        QTest::keyClicks(m_dlg->passwordBox(), QStringLiteral("7593"));
        m_dlg->okButton()->click();
        QApplication::processEvents();
    }

    void stopProgram()
    {
        m_main.reset();
        m_dlg.reset();
        m_login.reset();
        m_books.reset();
        m_store.reset();
    }

    db::Session m_session;
    std::unique_ptr<store::Settings> m_settings;
    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<store::ActiveBooks> m_books;
    std::unique_ptr<auth::Login> m_login;
    std::unique_ptr<ui::TPasswordDlg> m_dlg;
    std::unique_ptr<accounts::TMainF> m_main;
};

} // namespace orbalt::test
