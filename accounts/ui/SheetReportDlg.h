#pragma once
// A report dialog with the ranges, the spreadsheet fields and "&OK", "Excel", "&Cancel": OK
// previews, "Excel" exports; both check the dates first. The profit and loss and the
// balance-sheet dialogs are made of it.

#include "ReportRange.h"
#include "SpreadsheetFields.h"

#include "ui/Localized.h"

#include <memory>

class QGridLayout;
class QPushButton;

namespace orbalt::accounts {

class SheetReportDlg : public ui::LocalizedDialog {
    Q_OBJECT
public:
    ~SheetReportDlg() override;

    ReportRange& range() { return *m_range; }
    ReportRange const& range() const { return *m_range; }
    SpreadsheetFields& sheet() { return *m_sheet; }
    QPushButton* OkBtn;
    QPushButton* SEB;       // "Excel"
    QPushButton* CancelBtn;

    // Set by "Excel"; cleared each time the dialog is shown.
    bool exportRequested() const { return m_export; }

protected:
    // A dialog adds its own rows to grid() from range().nextRow().
    SheetReportDlg(ui::TBrDateForm& datePicker, db::Notifier& notifier, DateMessages messages, QWidget* parent);
    QGridLayout* grid() const { return m_grid; }
    void showEvent(QShowEvent* event) override;
    void retranslate() override;

private:
    void OkBtnClick();
    void SEBClick();

    db::Notifier& m_notifier;
    DateMessages m_messages;
    QGridLayout* m_grid;
    std::unique_ptr<ReportRange> m_range;
    std::unique_ptr<SpreadsheetFields> m_sheet;
    bool m_export = false;
};

} // namespace orbalt::accounts
