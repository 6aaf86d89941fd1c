#include "ProgressDialog.h"

#include "Localized.h"

#include "i18n/Language.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace orbalt::ui {

namespace {

constexpr int Scale = 1000;   // the dialog counts in int; long work is shown in thousandths

} // namespace

ProgressDialog::ProgressDialog(QWidget* parent) : m_dialog(std::make_unique<QProgressDialog>(parent))
{
    m_dialog->setObjectName(QStringLiteral("ProgressDialog"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(400);   // quick work shows no dialog
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setCancelButtonText(tr("Cancel"));
    m_dialog->setLayoutDirection(directionOf(i18n::currentLanguage()));
    m_dialog->setWindowTitle(parent ? parent->windowTitle() : QString());
    m_dialog->reset();
    m_sinceEvents.start();
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::begin(QString const& text, qint64 total)
{
    m_text = text;
    m_total = total;
    m_dialog->setLabelText(text);
    m_dialog->setRange(0, total > 0 ? Scale : 0);   // 0..0: busy, the length is not known
    m_dialog->setValue(0);
}

bool ProgressDialog::advance(qint64 done)
{
    if (m_total > 0) {
        m_dialog->setValue(int(std::min<qint64>(done, m_total) * Scale / m_total));
    } else {
        m_dialog->setLabelText(tr("%1 (%2)").arg(m_text).arg(done));
        m_dialog->setValue(int(done % 2));   // keeps the busy bar moving and the dialog timing
    }
    // The Cancel button is read between steps.
    if (m_sinceEvents.elapsed() > 50) {
        QCoreApplication::processEvents();
        m_sinceEvents.restart();
    }
    return !m_dialog->wasCanceled();
}

void ProgressDialog::end()
{
    m_dialog->reset();
    m_dialog->hide();
}

} // namespace orbalt::ui
