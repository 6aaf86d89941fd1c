#pragma once
// Progress of long work in a window: a modal progress dialog that appears when the work takes
// longer than a moment, with a Cancel button that stops the work at its next safe point.

#include "db/Progress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

class QProgressDialog;
class QWidget;

namespace orbalt::ui {

class ProgressDialog : public db::Progress {
    Q_DECLARE_TR_FUNCTIONS(ProgressDialog)
public:
    explicit ProgressDialog(QWidget* parent);
    ~ProgressDialog() override;

    void begin(QString const& text, qint64 total) override;
    bool advance(qint64 done) override;
    void end() override;

    QProgressDialog* dialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    QString m_text;
    qint64 m_total = 0;
    QElapsedTimer m_sinceEvents;
};

} // namespace orbalt::ui
