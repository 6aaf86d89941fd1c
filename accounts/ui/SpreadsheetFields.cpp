/*
 * Builds a titled group of spreadsheet export fields on a dialog and reads them back as a
 * `reports::SpreadsheetTarget`. The constructor creates the edits, checkbox and labels, lays them
 * out in a grid inside `box`, and ties the checkbox to whether the sheet and row edits are
 * enabled. `retranslate` sets every visible text, and `target` collects the current values when
 * the caller needs them.
 */
#include "SpreadsheetFields.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace orbalt::accounts {

SpreadsheetFields::SpreadsheetFields(QWidget* dialog)
    : box(new QGroupBox(dialog)), SE(new QLineEdit(dialog)), WSName(new QLineEdit(dialog)),
      RowNo(new QLineEdit(QStringLiteral("8"), dialog)), AddCB(new QCheckBox(dialog)), m_fileLabel(new QLabel(dialog)),
      m_sheetLabel(new QLabel(dialog)), m_rowLabel(new QLabel(dialog))
{
    SE->setObjectName(QStringLiteral("SE"));
    WSName->setObjectName(QStringLiteral("WSName"));
    RowNo->setObjectName(QStringLiteral("RowNo"));
    AddCB->setObjectName(QStringLiteral("AddCB"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(m_fileLabel, 0, 0);
    grid->addWidget(SE, 0, 1);
    grid->addWidget(AddCB, 1, 1);
    grid->addWidget(m_sheetLabel, 2, 0);
    grid->addWidget(WSName, 2, 1);
    grid->addWidget(m_rowLabel, 3, 0);
    grid->addWidget(RowNo, 3, 1);
    // `QCheckBox::clicked` fires only on user clicks, so a later `setChecked` from code does not
    // update the enabled state of the two edits.
    QObject::connect(AddCB, &QCheckBox::clicked, box, [this] { AddCBClick(); });
    // A new checkbox is unchecked, so this call leaves the sheet and row edits disabled until the
    // user ticks the box.
    AddCBClick();
    retranslate();
}

reports::SpreadsheetTarget SpreadsheetFields::target() const
{
    // The sheet name and row are returned even when adding is off. The row text is trimmed before
    // `toInt`, so " 12 " gives 12, while an empty or non-numeric text gives 0.
    return {SE->text(), AddCB->isChecked(), WSName->text(), RowNo->text().trimmed().toInt()};
}

void SpreadsheetFields::AddCBClick()
{
    WSName->setEnabled(AddCB->isChecked());
    RowNo->setEnabled(AddCB->isChecked());
}

void SpreadsheetFields::retranslate()
{
    box->setTitle(tr("Excel"));
    m_fileLabel->setText(tr("File Name"));
    m_sheetLabel->setText(tr("WorkSheet Name"));
    m_rowLabel->setText(tr("Row No"));
    AddCB->setText(tr("Add to Existing Data"));
}

} // namespace orbalt::accounts
