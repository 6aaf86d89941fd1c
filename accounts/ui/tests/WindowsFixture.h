#pragma once
// The chart and cost-centre windows over a fresh year, driven as a user would.

#include "BooksFixture.h"

#include "ui/ChartWindows.h"

#include <QApplication>
#include <QTimer>
#include <memory>

namespace orbalt::test {

class WindowsTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        makeWindows();
    }
    void TearDown() override
    {
        windows.reset();
        BooksTest::TearDown();
    }
    void makeWindows()
    {
        windows.reset();
        dm.reset();   // the windows make their own data module
        windows = std::make_unique<accounts::ChartWindows>(*books, notifier, nullptr);
    }
    // The year again with another password: the windows go first, they hold the old books.
    void reopen(QString const& password)
    {
        windows.reset();
        openBooks(password);
        makeWindows();
    }
    accounts::TAccDM& wdm() { return windows->dm(); }

    // Runs `step` once the next modal window is up (a modal exec() would wait otherwise).
    static void whenModal(std::function<void(QWidget*)> step)
    {
        QTimer::singleShot(0, [step] {
            QWidget* modal = QApplication::activeModalWidget();
            step(modal);
        });
    }

    std::unique_ptr<accounts::ChartWindows> windows;
};

} // namespace orbalt::test
