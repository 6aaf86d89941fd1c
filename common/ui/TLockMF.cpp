/*
 * A small warning dialog saying the record is locked by another user, with one Exit button that
 * closes it; retranslate sets all its texts.
 */
#include "TLockMF.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbalt::ui {

TLockMF::TLockMF(QWidget* parent) : LocalizedDialog(parent)
{
    m_title = new QLabel(this);
    m_text = new QLabel(this);
    m_exit = new QPushButton(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    // The title is drawn 1.3 times the default size, e.g. 9 pt becomes 11.7 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_title->setFont(bold);
    m_title->setAlignment(Qt::AlignCenter);
    m_text->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    layout->addWidget(m_exit, 0, Qt::AlignCenter);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::close);
    retranslate();
}

void TLockMF::retranslate()
{
    // The leading spaces are part of the translation source, so the lookup only matches with them.
    setWindowTitle(tr("            Warning!"));
    m_title->setText(tr("Record is Locked"));
    m_text->setText(tr("Record Is being used by Another User"));
    m_exit->setText(tr("Exit"));
}

} // namespace orbalt::ui
