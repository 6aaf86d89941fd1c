/*
 * Small modal dialog that asks for one date in the short date format and returns it through date()
 * after OK.
 */
#include "TCInvoiceDlg.h"

#include "i18n/Language.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::stock {

TCInvoiceDlg::TCInvoiceDlg(QWidget* parent) : LocalizedDialog(parent)
{
    setObjectName(QStringLiteral("TCInvoiceDlg"));
    setModal(true);
    m_label = new QLabel(this);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("InvoiceDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(i18n::shortDateFormat());
    // Dates before 1900-01-01 cannot be chosen.
    m_date->setMinimumDate(QDate(1900, 1, 1));
    m_label->setBuddy(m_date);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(m_date, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // The window keeps its natural size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TCInvoiceDlg::retranslate()
{
    setWindowTitle(tr("Invoice Date"));
    m_label->setText(tr("Invoice Date"));
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
}

// A null or invalid date, such as an empty SaleDate, is shown as today instead.
void TCInvoiceDlg::setDate(QDate date)
{
    m_date->setDate(date.isValid() ? date : QDate::currentDate());
}

QDate TCInvoiceDlg::date() const
{
    return m_date->date();
}

} // namespace orbalt::stock
