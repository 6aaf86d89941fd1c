/*
 * Builds a month-calendar date picker dialog and the helper that runs it for a text field. The
 * constructor puts a bold title between previous and next arrow buttons, above a fixed-size
 * QCalendarWidget whose own navigation bar is hidden, so every month move goes through setDate.
 * setDate selects the day, turns the page and refreshes the title. updateTitle rebuilds the
 * "month, year" title in the current language's locale and runs on selection changes and on
 * retranslate. browseCalendar parses the field's text as a short date, opens the picker on that
 * day and writes the accepted day back in the same format.
 */
#include "TBrDateForm.h"

#include "GuiNotifier.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbalt::ui {

TBrDateForm::TBrDateForm(QWidget* parent) : LocalizedDialog(parent)
{
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setAlignment(Qt::AlignCenter);
    m_prior = new QToolButton(this);
    m_next = new QToolButton(this);
    m_prior->setArrowType(Qt::LeftArrow);
    m_next->setArrowType(Qt::RightArrow);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setFirstDayOfWeek(Qt::Saturday);
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setFixedSize(340, 210);   // the same in both languages, whatever the day names
    m_ok = new QPushButton(this);
    m_cancel = new QPushButton(this);
    m_ok->setDefault(true);

    auto* head = new QHBoxLayout;
    head->addWidget(m_prior);
    head->addWidget(m_title, 1);
    head->addWidget(m_next);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_calendar);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // addMonths clamps the day to the target month's end, e.g. 31 January 2024 plus one month
    // gives 29 February 2024, so the arrows never produce an invalid date.
    connect(m_prior, &QToolButton::clicked, this, [this] { setDate(date().addMonths(-1)); });
    connect(m_next, &QToolButton::clicked, this, [this] { setDate(date().addMonths(1)); });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &TBrDateForm::updateTitle);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // retranslate runs first and titles whatever date the calendar starts with; setDate then
    // selects today and refreshes the title again.
    retranslate();
    setDate(QDate::currentDate());
}

void TBrDateForm::setDate(QDate date)
{
    m_calendar->setSelectedDate(date);
    // With the navigation bar hidden, the page is turned here so the grid always shows the
    // selected day's month.
    m_calendar->setCurrentPage(date.year(), date.month());
    updateTitle();
}

QDate TBrDateForm::date() const
{
    return m_calendar->selectedDate();
}

QString TBrDateForm::title() const
{
    return m_title->text();
}

void TBrDateForm::updateTitle()
{
    QDate d = date();
    // Clicking a day of a neighbouring month shown in the grid changes the selection; turning the
    // page here makes the grid follow that month.
    m_calendar->setCurrentPage(d.year(), d.month());
    // The locale is rebuilt on every call, so the day names and the title's month name switch
    // together with the program's language.
    QLocale locale(i18n::isArabic() ? QLocale::Arabic : QLocale::English);
    m_calendar->setLocale(locale);
    m_calendar->setFirstDayOfWeek(Qt::Saturday);   // the locale would choose its own
    // For 15 March 2024 in English the title reads "March, 2024"; standaloneMonthName gives the
    // form used on its own.
    m_title->setText(QStringLiteral("%1, %2").arg(locale.standaloneMonthName(d.month()), QString::number(d.year())));
}

void TBrDateForm::retranslate()
{
    setWindowTitle(tr("Select a Date"));
    m_ok->setText(tr("&OK"));
    m_cancel->setText(tr("&Cancel"));
    // The arrows point the way the months run in the window's direction.
    bool rtl = i18n::isArabic();
    m_prior->setArrowType(rtl ? Qt::RightArrow : Qt::LeftArrow);
    m_next->setArrowType(rtl ? Qt::LeftArrow : Qt::RightArrow);
    updateTitle();
}

QString notADateMessage(QString const& text)
{
    return QCoreApplication::translate("Messages", "'%1' is not a valid date").arg(text);
}

bool browseCalendar(TBrDateForm& picker, QLineEdit* field)
{
    // An empty or mistyped field parses to an invalid QDate, which takes the error branch instead
    // of opening the calendar.
    QDate date = QDate::fromString(field->text().trimmed(), i18n::shortDateFormat());
    if (!date.isValid()) {
        // The box is built by hand so its single button carries the translated "OK"; the message
        // quotes the untrimmed text.
        QMessageBox box(QMessageBox::Critical, message("Error"), notADateMessage(field->text()), QMessageBox::NoButton, field);
        box.addButton(message("OK"), QMessageBox::AcceptRole);
        box.exec();
        return false;
    }
    picker.setDate(date);
    // Cancel returns false and leaves the field's text untouched.
    if (picker.exec() != QDialog::Accepted)
        return false;
    // The same short format that was parsed is written back, so the next browse reads the field
    // again.
    field->setText(picker.date().toString(i18n::shortDateFormat()));
    return true;
}

} // namespace orbalt::ui
