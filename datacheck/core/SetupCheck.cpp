/*
 * Builds the workstation setup report from three independent parts, each run only when the options
 * allow it. System-file version messages apply to Win9x only, and registry correction needs a
 * registry on a family other than Linux. Workstation findings come from checkWorkstation.
 * SetupReport::text lays these parts out in that order, and unsafe() chooses the closing sentence.
 */
#include "SetupCheck.h"

#include "SystemFiles.h"

namespace orbalt::datacheck {

// Windows builds always report WinNT, so Win9x is checked only when the options name it.
Family runningFamily()
{
#ifdef Q_OS_WIN
    return Family::WinNT;
#else
    return Family::Linux;
#endif
}

QString severityTag(Severity severity)
{
    switch (severity) {
    case Severity::Ok:
        return QStringLiteral("[ok]");
    case Severity::Warning:
        return QStringLiteral("[warning]");
    case Severity::Unsafe:
        return QStringLiteral("[UNSAFE]");
    }
    return {};
}

SetupReport runSetupCheck(SetupOptions const& options)
{
    SetupReport report;
    if (options.family == Family::Win9x)
        for (SystemFile const& file : systemFiles())
            if (auto message = systemFileMessage(options.systemDir, file))
                report.versionMessages << *message;
    if (options.registry && options.family != Family::Linux) {
        report.registry = applyRegistrySettings(*options.registry, registrySettings(options.family));
        report.registryName = options.registry->describe();
    }
    if (options.workstation)
        report.findings = checkWorkstation(*options.workstation, options.clock);
    return report;
}

bool SetupReport::unsafe() const
{
    // Any version message, any registry write that failed, or any Unsafe finding makes the report
    // unsafe; warnings alone never do.
    return !versionMessages.isEmpty() || (registry && registry->failed())
        || std::any_of(findings.begin(), findings.end(), [](Finding const& f) { return f.severity == Severity::Unsafe; });
}

QString SetupReport::text() const
{
    QStringList lines{QStringLiteral("Orbalt WS: is this workstation safe for shared books?"), QString()};
    for (QString const& message : versionMessages)
        lines << message << QString();
    if (registry) {
        lines << QStringLiteral("Network redirector settings (%1):").arg(registryName);
        for (RegistryStep const& step : registry->steps)
            lines << QStringLiteral("  ") + step.text();
        lines << (offerRestart() ? QStringLiteral("Settings were changed: restart the computer for them to take effect.")
                                 : QStringLiteral("No setting needed a change."))
              << QString();
    }
    int warnings = 0;
    for (Finding const& f : findings) {
        QString tag = severityTag(f.severity);
        // The tag is padded to nine characters, the width of "[warning]", so check names line up:
        // "[ok]" gets five spaces. The advice line is indented ten spaces to sit under them.
        lines << QStringLiteral("%1 %2: %3").arg(tag.leftJustified(9), f.check, f.text);
        if (!f.advice.isEmpty())
            lines << QStringLiteral("          Change: ") + f.advice;
        warnings += f.severity == Severity::Warning;
    }
    if (!findings.isEmpty())
        lines << QString();
    if (unsafe())
        lines << QStringLiteral("Not safe for shared books: change what is marked above.");
    else if (warnings > 0)
        lines << QStringLiteral("Nothing makes shared books unsafe here; see the warnings above.");
    else
        lines << QStringLiteral("Nothing makes shared books unsafe here.");
    // The report ends with a newline after its last line.
    return lines.join(u'\n') + u'\n';
}

} // namespace orbalt::datacheck
