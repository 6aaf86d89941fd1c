#pragma once
// The spreadsheet fields of the report dialogs: "File Name", "Add to Existing Data", and the
// "WorkSheet Name" and "Row No" that only count (and are only enabled) when adding.

#include "SheetExport.h"   // SpreadsheetTarget

#include <QCoreApplication>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace orbalt::accounts {

class SpreadsheetFields {
    Q_DECLARE_TR_FUNCTIONS(orbalt::accounts::SpreadsheetFields)
public:
    explicit SpreadsheetFields(QWidget* dialog);

    QGroupBox* box;
    QLineEdit* SE;          // "File Name"
    QLineEdit* WSName;      // "WorkSheet Name"
    QLineEdit* RowNo;       // "Row No"
    QCheckBox* AddCB;       // "Add to Existing Data"

    reports::SpreadsheetTarget target() const;
    void retranslate();

private:
    void AddCBClick();
    QLabel* m_fileLabel;
    QLabel* m_sheetLabel;
    QLabel* m_rowLabel;
};

} // namespace orbalt::accounts
