/*
 * Builds the Report Options dialog and converts between its controls and a ReportOptions value:
 * setOptions() writes a value into the title, date, grid-lines and format controls, and options()
 * reads them back. OK and Cancel end the dialog through QDialog's accept and reject, so a caller
 * reads options() after the dialog returns. Every visible text is set in retranslate(), which the
 * constructor calls last, once every widget it touches exists.
 */
#include "TRepOF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orbalt::builder {

TRepOF::TRepOF(QWidget* parent) : LocalizedDialog(parent)
{
    setObjectName(QStringLiteral("TRepOF"));
    m_titleLabel = new QLabel(this);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("ReportTitle"));
    m_date = new QCheckBox(this);
    m_date->setObjectName(QStringLiteral("IncludeDate"));
    m_gridLines = new QCheckBox(this);
    m_gridLines->setObjectName(QStringLiteral("IncludeGridLines"));
    m_formatLabel = new QLabel(this);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("PrintFormat"));
    // Two blank entries: index 0 is portrait and index 1 is landscape. retranslate() only renames
    // them, so a language switch keeps the chosen index.
    m_format->addItems({QString(), QString()});
    m_ok = new QPushButton(this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(m_titleLabel, m_title);
    form->addRow(QString(), m_date);
    form->addRow(QString(), m_gridLines);
    form->addRow(m_formatLabel, m_format);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    // The form rows sit above a button row whose stretch pushes OK and Cancel to the trailing
    // edge.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    m_title->setMinimumWidth(280);
    retranslate();
}

void TRepOF::retranslate()
{
    setWindowTitle(tr("Report Options"));
    m_titleLabel->setText(tr("Report Title"));
    m_date->setText(tr("Include Date"));
    m_gridLines->setText(tr("Include Grid Lines"));
    m_formatLabel->setText(tr("Print Format"));
    m_format->setItemText(0, tr("Portrait"));
    m_format->setItemText(1, tr("LandScape"));
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
    // The Arabic window has no grid-lines choice.
    m_gridLines->setVisible(layoutDirection() != Qt::RightToLeft);
}

ReportOptions TRepOF::options() const
{
    // Landscape is exactly index 1. Any other index, including -1 when nothing is chosen, reads as
    // portrait. The brace order must follow ReportOptions' member order: title, date, grid lines,
    // orientation.
    return {m_title->text(), m_date->isChecked(), m_gridLines->isChecked(), m_format->currentIndex() == 1};
}

void TRepOF::setOptions(ReportOptions const& options)
{
    m_title->setText(options.title);
    m_date->setChecked(options.includeDate);
    m_gridLines->setChecked(options.gridLines);
    // The inverse of options(): a false landscape selects index 0, so a round trip gives back the
    // same value.
    m_format->setCurrentIndex(options.landscape ? 1 : 0);
}

} // namespace orbalt::builder
