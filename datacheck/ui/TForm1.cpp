/*
 * Builds the setup check's window and the default way to offer a restart. Start calls the injected
 * options provider afresh, runs runSetupCheck synchronously, fills the read-only report and a
 * coloured verdict, and passes each version message to the notifier as a warning. When the report
 * asks for it, Start also hands this window to the injected RestartOffer. systemRestartOffer
 * supplies that offer: the shell's restart dialog on Windows, and a notifier message elsewhere.
 */
#include "TForm1.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace orbalt::datacheck {

RestartOffer systemRestartOffer(db::Notifier& notifier)
{
    // The notifier is captured by reference, so it must outlive every copy of the returned
    // function.
    return [&notifier](QWidget* window) {
#ifdef Q_OS_WIN
        // The shell's own "restart Windows" dialog; it asks and restarts.
        using RestartDialogFn = int(WINAPI*)(HWND, PCWSTR, DWORD);
        if (HMODULE shell = LoadLibraryW(L"shell32.dll")) {
            // The entry is looked up by ordinal. If the library or the entry is missing, control
            // falls through to the message below.
            if (auto restart = reinterpret_cast<RestartDialogFn>(GetProcAddress(shell, MAKEINTRESOURCEA(59)))) {
                restart(reinterpret_cast<HWND>(window->winId()), nullptr, EWX_REBOOT);
                return;
            }
        }
#else
        Q_UNUSED(window);
#endif
        notifier.inform(QStringLiteral("Settings were changed: restart the computer for them to take effect."),
                        QStringLiteral("Orbalt WS"));
    };
}

TForm1::TForm1(db::Notifier& notifier, std::function<SetupOptions()> options, RestartOffer restartOffer, QWidget* parent)
    : QWidget(parent), m_notifier(notifier), m_options(std::move(options)), m_restartOffer(std::move(restartOffer))
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Orbalt WS"));

    auto* intro = new QLabel(QStringLiteral(
        "Checks what makes books shared by several workstations unsafe on this one, and corrects the "
        "network settings it may change."));
    intro->setWordWrap(true);
    m_start = new QPushButton(QStringLiteral("Start"));
    m_start->setObjectName(QStringLiteral("Start"));
    m_start->setDefault(true);
    m_report = new QPlainTextEdit;
    m_report->setReadOnly(true);
    m_report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_report->setPlaceholderText(QStringLiteral("Press Start."));
    m_verdict = new QLabel;
    m_verdict->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(intro, 1);
    top->addWidget(m_start, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_report, 1);
    layout->addWidget(m_verdict);
    resize(820, 520);

    connect(m_start, &QPushButton::clicked, this, &TForm1::start);
}

void TForm1::start()
{
    // The check blocks the UI thread, and the disabled button keeps a second run from starting
    // meanwhile.
    m_start->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetupReport report = runSetupCheck(m_options());
    QApplication::restoreOverrideCursor();
    m_start->setEnabled(true);

    m_report->setPlainText(report.text());
    // The verdict is the report's last non-blank line. An empty report gives an empty verdict
    // rather than an error.
    QStringList text = report.text().trimmed().split(u'\n');
    m_verdict->setText(text.last());
    m_verdict->setStyleSheet(report.unsafe() ? QStringLiteral("color: #b00020; font-weight: bold;")
                                             : QStringLiteral("color: #1b5e20; font-weight: bold;"));
    for (QString const& message : report.versionMessages)
        m_notifier.warn(message, QStringLiteral("Orbalt WS"));
    if (report.offerRestart())
        m_restartOffer(this);
}

} // namespace orbalt::datacheck
