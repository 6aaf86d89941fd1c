#pragma once
// The setup check's only window: "Start" runs the check and shows what to change.

#include "SetupCheck.h"

#include "db/Notifier.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orbalt::datacheck {

// Offers the operating system's restart after settings were written.
using RestartOffer = std::function<void(QWidget* window)>;
RestartOffer systemRestartOffer(db::Notifier& notifier);

class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(db::Notifier& notifier, std::function<SetupOptions()> options, RestartOffer restartOffer,
           QWidget* parent = nullptr);

    QPushButton* startButton() const { return m_start; }
    QPlainTextEdit* reportView() const { return m_report; }
    QLabel* verdict() const { return m_verdict; }

    void start();

private:
    db::Notifier& m_notifier;
    std::function<SetupOptions()> m_options;
    RestartOffer m_restartOffer;
    QPushButton* m_start;
    QPlainTextEdit* m_report;
    QLabel* m_verdict;
};

} // namespace orbalt::datacheck
