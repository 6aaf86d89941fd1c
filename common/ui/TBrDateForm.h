#pragma once
// The date picker: a month calendar (weeks from Saturday) under a "MMMM, YYYY" title with
// previous/next month buttons; OK writes the chosen day back into the date field.

#include "Localized.h"

#include <QDate>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orbalt::ui {

class TBrDateForm : public LocalizedDialog {
    Q_OBJECT
public:
    explicit TBrDateForm(QWidget* parent = nullptr);

    void setDate(QDate date);
    QDate date() const;
    QString title() const;
    QCalendarWidget* calendar() const { return m_calendar; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QToolButton* priorMonthButton() const { return m_prior; }
    QToolButton* nextMonthButton() const { return m_next; }

protected:
    void retranslate() override;

private:
    void updateTitle();

    QLabel* m_title;
    QToolButton* m_prior;
    QToolButton* m_next;
    QCalendarWidget* m_calendar;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// "Browse calendar" of a date field: the field's text must read as a short date (otherwise the
// conversion error is shown and no calendar appears); OK writes the day back, Cancel leaves the
// text as it was. Returns whether the field was changed.
bool browseCalendar(TBrDateForm& picker, QLineEdit* field);

// The conversion error of a text that is not a date.
QString notADateMessage(QString const& text);

} // namespace orbalt::ui
