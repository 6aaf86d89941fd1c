// Shared windows on the offscreen platform: supervisor button, record-locked window, date
// picker, and the language switch that mirrors windows and restores them.
#include "ui/HelpWindow.h"
#include "ui/Localized.h"
#include "ui/SingleInstance.h"
#include "ui/TBrDateForm.h"
#include "ui/TCalcF.h"
#include "ui/TLockMF.h"
#include "ui/TPasswordDlg.h"

#include "ModalWatcher.h"
#include "QtPrinters.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orbalt;
using orbalt::i18n::Language;

namespace {

// Restores English when the test leaves, also after a failed ASSERT, so later tests start in the
// default language.
struct EnglishAfter {
    ~EnglishAfter() { ui::switchProgramLanguage(Language::English); }
};

// The button is enabled only while the box holds exactly "brim": it turns on at the fourth key,
// off again after "x", and back on when Backspace removes the "x".
TEST(DeActiveTest, ButtonFollowsEachKeyRelease)
{
    ui::TDeActiveF w{store::Settings()};
    w.show();
    EXPECT_FALSE(w.deactivateButton()->isEnabled());
    struct Step { char key; bool enabled; };
    const Step steps[] = {{'b', false}, {'r', false}, {'i', false}, {'m', true}, {'x', false}};
    for (auto const& s : steps) {
        QTest::keyClick(w.passwordBox(), s.key);
        EXPECT_EQ(w.deactivateButton()->isEnabled(), s.enabled) << "after " << s.key;
    }
    QTest::keyClick(w.passwordBox(), Qt::Key_Backspace);
    EXPECT_TRUE(w.deactivateButton()->isEnabled());
}

// The title is checked twice because the trimmed comparison alone would hide the leading space the
// window keeps.
TEST(LockWindowTest, SaysTheRecordIsLocked)
{
    ui::TLockMF w;
    auto labels = w.findChildren<QLabel*>();
    QStringList texts;
    for (auto* l : labels)
        texts << l->text();
    EXPECT_TRUE(texts.contains("Record is Locked"));
    EXPECT_TRUE(texts.contains("Record Is being used by Another User"));
    EXPECT_EQ(w.windowTitle().trimmed(), "Warning!");
    EXPECT_TRUE(w.windowTitle().startsWith(' '));
    w.show();
    w.findChild<QPushButton*>()->click();
    EXPECT_FALSE(w.isVisible());
}

// The title, "Month, year", follows every way the shown month changes: setDate, either month
// button, and a selection made on the calendar itself.
TEST(DatePickerTest, WeeksStartOnSaturdayAndTheTitleFollowsTheDay)
{
    ui::TBrDateForm picker;
    EXPECT_EQ(picker.calendar()->firstDayOfWeek(), Qt::Saturday);
    picker.setDate(QDate(2004, 3, 15));
    EXPECT_EQ(picker.title(), "March, 2004");
    picker.nextMonthButton()->click();
    EXPECT_EQ(picker.title(), "April, 2004");
    picker.priorMonthButton()->click();
    picker.priorMonthButton()->click();
    EXPECT_EQ(picker.title(), "February, 2004");
    picker.calendar()->setSelectedDate(QDate(2005, 12, 1));
    EXPECT_EQ(picker.title(), "December, 2005");
}

// Text that is not a date gives one modal message and false without showing the picker. A
// zero-delay timer runs while browseCalendar waits for the picker, which lets it press Cancel or
// Ok. Only Ok writes the date back to the field, as dd/MM/yyyy.
TEST(DatePickerTest, BrowseCalendarWritesOnOkAndLeavesTheFieldOtherwise)
{
    ui::TBrDateForm picker;
    QLineEdit field;

    field.setText("not a date");
    {
        test::ModalWatcher watcher;
        EXPECT_FALSE(ui::browseCalendar(picker, &field));
        EXPECT_EQ(watcher.texts, QStringList{"'not a date' is not a valid date"});
    }
    EXPECT_EQ(field.text(), "not a date");
    EXPECT_FALSE(picker.isVisible());

    field.setText("15/03/2004");
    QTimer::singleShot(0, &picker, [&] {
        EXPECT_EQ(picker.date(), QDate(2004, 3, 15));
        picker.calendar()->setSelectedDate(QDate(2004, 4, 2));
        picker.cancelButton()->click();
    });
    EXPECT_FALSE(ui::browseCalendar(picker, &field));
    EXPECT_EQ(field.text(), "15/03/2004");

    QTimer::singleShot(0, &picker, [&] {
        picker.calendar()->setSelectedDate(QDate(2004, 4, 2));
        picker.okButton()->click();
    });
    EXPECT_TRUE(ui::browseCalendar(picker, &field));
    EXPECT_EQ(field.text(), "02/04/2004");
}

// Positions of every child, to compare layouts.
QList<QRect> childGeometry(QWidget& w)
{
    QList<QRect> out;
    for (auto* c : w.findChildren<QWidget*>())
        out << c->geometry();
    return out;
}

// Hiding and showing again, then handling pending events, gives a window the chance to take on the
// language that is current when it is shown.
void reshow(QWidget& w)
{
    w.hide();
    w.show();
    QApplication::processEvents();
}

// English layouts, titles and child positions are recorded first. After the switch to Arabic,
// every reshown window must be right-to-left with a new title. After the switch back, each window
// must match its recorded state exactly.
TEST(LanguageSwitchTest, ArabicMirrorsEachWindowWhenShownAndEnglishRestoresIt)
{
    EnglishAfter restore;
    ui::switchProgramLanguage(Language::English);
    ui::TLockMF lock;
    ui::TDeActiveF deactive{store::Settings()};
    ui::TCalcF calc;
    ui::TBrDateForm picker;
    std::vector<ui::LocalizedDialog*> windows{&lock, &deactive, &calc, &picker};
    std::vector<QList<QRect>> first;
    std::vector<QString> titles;
    for (auto* w : windows) {
        reshow(*w);
        first.push_back(childGeometry(*w));
        titles.push_back(w->windowTitle());
    }

    ui::switchProgramLanguage(Language::Arabic);
    // A window open during the switch keeps its language until it is shown again.
    EXPECT_EQ(lock.windowTitle(), titles[0]);
    EXPECT_EQ(lock.layoutDirection(), Qt::LeftToRight);
    for (size_t i = 0; i < windows.size(); ++i) {
        reshow(*windows[i]);
        EXPECT_EQ(windows[i]->layoutDirection(), Qt::RightToLeft) << i;
        EXPECT_NE(windows[i]->windowTitle(), titles[i]) << i;
    }
    EXPECT_EQ(lock.findChildren<QLabel*>().value(0)->text(), QString::fromUtf8("السجل مقفل"));
    EXPECT_EQ(picker.windowTitle(), QString::fromUtf8("اختار تاريخ"));
    // Mirroring moves the children, so at least one position must differ from the English layout.
    EXPECT_NE(childGeometry(deactive), first[1]);   // mirrored

    ui::switchProgramLanguage(Language::English);
    for (size_t i = 0; i < windows.size(); ++i) {
        reshow(*windows[i]);
        EXPECT_EQ(windows[i]->layoutDirection(), Qt::LeftToRight) << i;
        EXPECT_EQ(windows[i]->windowTitle(), titles[i]) << i;
        EXPECT_EQ(childGeometry(*windows[i]), first[i]) << windows[i]->metaObject()->className();
    }
}

TEST(SingleInstanceTest, SecondStartBringsTheFirstToTheFront)
{
    // The process id in the key keeps test runs that happen at the same time from claiming each
    // other's key.
    QString const key = QStringLiteral("test-%1").arg(QCoreApplication::applicationPid());
    ui::SingleInstance first(key);
    ASSERT_TRUE(first.claim());
    QSignalSpy raised(&first, &ui::SingleInstance::activationRequested);
    ui::SingleInstance second(key);
    // The refused second claim must make the first instance emit activationRequested within three
    // seconds.
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(raised.wait(3000));
    ui::SingleInstance other(key + QStringLiteral("-other"));
    EXPECT_TRUE(other.claim());   // another program runs beside it
}

// For each language, the help contents come from that language's folder and the window takes that
// language's direction.
TEST(HelpWindowTest, ContentsOfTheCurrentLanguage)
{
    EnglishAfter restore;
    ui::HelpWindow help(QStringLiteral("accounts"));
    for (auto [lang, folder] : {std::pair{Language::English, "/help/accounts/en/index.html"},
                                std::pair{Language::Arabic, "/help/accounts/ar/index.html"}}) {
        ui::switchProgramLanguage(lang);
        ASSERT_TRUE(help.showContents());
        EXPECT_TRUE(help.source().endsWith(QString::fromLatin1(folder))) << help.source().toStdString();
        EXPECT_EQ(help.layoutDirection(), ui::directionOf(lang));
    }
}

} // namespace
