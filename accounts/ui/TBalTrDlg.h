#pragma once
// The trial balance dialog: ranges, "Print Branches", and the spreadsheet fields; "Preview"
// prints, "Excel" exports.

#include "ReportRange.h"
#include "SpreadsheetFields.h"

#include "ui/Localized.h"

#include <memory>

class QCheckBox;
class QPushButton;

namespace orbalt::accounts {

class TBalTrDlg : public ui::LocalizedDialog {
    Q_OBJECT
public:
    TBalTrDlg(ui::TBrDateForm& datePicker, db::Notifier& notifier, QWidget* parent = nullptr);
    ~TBalTrDlg() override;

    ReportRange& range() { return *m_range; }
    SpreadsheetFields& sheet() { return m_sheet; }
    QCheckBox* PrintBranches;
    QPushButton* OkBtn;     // "Preview"
    QPushButton* SEB;       // "Excel"
    QPushButton* CancelBtn;

    // Copied from "Print Branches" when shown and whenever the box is clicked.
    bool printBranches() const { return m_printBranches; }
    // Set by "Excel"; cleared each time the dialog is shown.
    bool exportRequested() const { return m_export; }

protected:
    void showEvent(QShowEvent* event) override;
    void retranslate() override;

private:
    void OkBtnClick();
    void SEBClick();

    db::Notifier& m_notifier;
    std::unique_ptr<ReportRange> m_range;
    SpreadsheetFields m_sheet;
    bool m_printBranches = true;
    bool m_export = false;
};

} // namespace orbalt::accounts
