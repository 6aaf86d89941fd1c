#include "ui/ProgressDialog.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

using orbalt::db::Cancelled;
using orbalt::ui::ProgressDialog;

// The dialog of long work: it follows the steps, appears once the work takes a moment, and
// its Cancel button makes the work's next step throw.
TEST(ProgressDialog, ShowsTheStepsAndStopsOnCancel)
{
    QWidget window;
    window.show();
    ProgressDialog progress(&window);
    QProgressDialog* d = progress.dialog();
    progress.begin(QStringLiteral("Importing vouchers"), 2000);
    EXPECT_EQ(d->labelText(), QStringLiteral("Importing vouchers"));
    EXPECT_TRUE(progress.advance(500));
    EXPECT_EQ(d->value(), 250);
    QThread::msleep(450);
    EXPECT_TRUE(progress.advance(1000));
    EXPECT_TRUE(d->isVisible());   // past the moment quick work is given
    EXPECT_EQ(d->value(), 500);

    QTest::mouseClick(d->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_FALSE(progress.advance(1001));
    EXPECT_THROW(progress.step(1002), Cancelled);
    progress.end();
    EXPECT_FALSE(d->isVisible());

    // Work of unknown length counts its steps in the text.
    ProgressDialog pages(&window);
    pages.begin(QStringLiteral("Preparing General Ledger"), 0);
    EXPECT_TRUE(pages.advance(7));
    EXPECT_EQ(pages.dialog()->labelText(), QStringLiteral("Preparing General Ledger (7)"));
    EXPECT_EQ(pages.dialog()->maximum(), 0);
}
