/*
 * Chooses an icon theme and maps menu and tool bar captions to freedesktop icon names, resolved
 * with the layout direction in mind. useIconTheme runs first: it leaves a theme the desktop chose
 * alone and otherwise switches to breeze when a search path holds its index.theme. commandIconName
 * looks up an English caption in a fixed table and returns an empty name for unknown captions.
 * themeIcon turns a name into a QIcon, preferring a "-rtl" variant or a mirrored partner for
 * right-to-left layouts, and returns a null icon when the theme lacks it.
 */
#include "ThemeIcons.h"

#include <QDir>
#include <QHash>

namespace orbalt::ui {

namespace {

// The theme folder name looked for under each search path and set as the theme name.
QString const Breeze = QStringLiteral("breeze");

// The English captions of both programs' menus and tool bars.
QHash<QString, QString> const& commandIcons()
{
    // Keys match captions exactly, including "&" mnemonic markers, so "Items R." finds nothing
    // while "&Items R." gives "view-list-details"; several captions share one icon.
    static QHash<QString, QString> const icons{
        {QStringLiteral("Company Data"), QStringLiteral("view-institution")},
        {QStringLiteral("Accounts"), QStringLiteral("view-financial-list")},
        {QStringLiteral("Open Specific Account"), QStringLiteral("document-open")},
        {QStringLiteral("Change Active Password"), QStringLiteral("dialog-password")},
        {QStringLiteral("DeActive Closing Year"), QStringLiteral("object-unlocked")},
        {QStringLiteral("Exit"), QStringLiteral("application-exit")},
        {QStringLiteral("General Vouchers"), QStringLiteral("view-calendar-journal")},
        {QStringLiteral("Reciept Vouchers"), QStringLiteral("view-financial-category-income")},
        {QStringLiteral("Payment Vouchers"), QStringLiteral("view-financial-category-expense")},
        {QStringLiteral("Trial Balance"), QStringLiteral("view-financial-transfer-reconcile")},
        {QStringLiteral("General Ledger"), QStringLiteral("view-financial-account-checking")},
        {QStringLiteral("TAccounts"), QStringLiteral("view-file-columns")},
        {QStringLiteral("Profit And Loss"), QStringLiteral("office-chart-line")},
        {QStringLiteral("Balance Sheet"), QStringLiteral("office-chart-bar-stacked")},
        {QStringLiteral("Color And Background"), QStringLiteral("preferences-desktop-color")},
        {QStringLiteral("Calculator"), QStringLiteral("kcalc")},
        {QStringLiteral("Report Builder"), QStringLiteral("document-edit")},
        {QStringLiteral("Switch to Arabic"), QStringLiteral("format-text-direction-rtl")},
        {QStringLiteral("Switch to English"), QStringLiteral("format-text-direction-ltr")},
        {QStringLiteral("Arabic"), QStringLiteral("format-text-direction-rtl")},
        {QStringLiteral("English"), QStringLiteral("format-text-direction-ltr")},
        {QStringLiteral("Contents"), QStringLiteral("help-contents")},
        {QStringLiteral("About"), QStringLiteral("help-about")},
        {QStringLiteral("Check Update"), QStringLiteral("view-refresh")},
        {QStringLiteral("Stores"), QStringLiteral("go-home")},
        {QStringLiteral("Vendors"), QStringLiteral("im-user")},
        {QStringLiteral("Master Items"), QStringLiteral("folder")},
        {QStringLiteral("Items"), QStringLiteral("package")},
        {QStringLiteral("Fast Items Query"), QStringLiteral("edit-find")},
        {QStringLiteral("Stock Transactions"), QStringLiteral("view-calendar-list")},
        {QStringLiteral("Close Stock Period"), QStringLiteral("object-locked")},
        {QStringLiteral("&Items R."), QStringLiteral("view-list-details")},
        {QStringLiteral("It&ems R2."), QStringLiteral("view-list-text")},
        {QStringLiteral("E&nding Stock R."), QStringLiteral("view-financial-account-closed")},
        {QStringLiteral("Sto&re R."), QStringLiteral("view-catalog")},
        {QStringLiteral("Ite&m Card R."), QStringLiteral("document-properties")},
        {QStringLiteral("&Orders R."), QStringLiteral("view-pim-tasks")},
        {QStringLiteral("Item&s Total R."), QStringLiteral("office-chart-bar")},
        {QStringLiteral("&Unit Kind R."), QStringLiteral("view-list-tree")},
        {QStringLiteral("&Vendor Total R."), QStringLiteral("user-group-properties")},
    };
    return icons;
}

// Icons whose picture points one way; right to left each shows its partner.
QHash<QString, QString> const& mirrored()
{
    // Each pair is listed both ways, so the lookup works from either side, e.g. "go-first" maps to
    // "go-last" and back.
    static QHash<QString, QString> const pairs{
        {QStringLiteral("go-next"), QStringLiteral("go-previous")},
        {QStringLiteral("go-previous"), QStringLiteral("go-next")},
        {QStringLiteral("go-first"), QStringLiteral("go-last")},
        {QStringLiteral("go-last"), QStringLiteral("go-first")},
        {QStringLiteral("go-next-view-page"), QStringLiteral("go-previous-view-page")},
        {QStringLiteral("go-previous-view-page"), QStringLiteral("go-next-view-page")},
        {QStringLiteral("go-first-view-page"), QStringLiteral("go-last-view-page")},
        {QStringLiteral("go-last-view-page"), QStringLiteral("go-first-view-page")},
    };
    return pairs;
}

} // namespace

void useIconTheme()
{
    QString const current = QIcon::themeName();
    // hicolor is the freedesktop fallback theme, so having it counts as no theme chosen.
    if (!current.isEmpty() && current != QStringLiteral("hicolor"))
        return;   // the desktop chose one
    QStringList paths = QIcon::themeSearchPaths();
    // The system icon folder is appended only when missing, so a breeze installed there can be
    // found.
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        QIcon::setThemeSearchPaths(paths << QStringLiteral("/usr/share/icons"));
    // The first search path holding breeze/index.theme wins; if none has it, the theme name stays
    // as it was.
    for (QString const& p : QIcon::themeSearchPaths())
        if (QDir(p).exists(Breeze + QStringLiteral("/index.theme"))) {
            QIcon::setThemeName(Breeze);
            return;
        }
}

QString commandIconName(QString const& caption)
{
    // value() gives an empty QString for an unknown caption, which themeIcon turns into a null
    // icon.
    return commandIcons().value(caption);
}

QIcon themeIcon(QString const& name, Qt::LayoutDirection direction)
{
    if (name.isEmpty())
        return {};
    // For "go-next" right to left: "go-next-rtl" if the theme has it, else "go-previous", else
    // "go-next" itself below.
    if (direction == Qt::RightToLeft) {
        if (QIcon::hasThemeIcon(name + QStringLiteral("-rtl")))
            return QIcon::fromTheme(name + QStringLiteral("-rtl"));
        if (auto it = mirrored().find(name); it != mirrored().end() && QIcon::hasThemeIcon(*it))
            return QIcon::fromTheme(*it);
    }
    // Checked first, so a name the theme lacks always yields a null QIcon rather than a fallback.
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon();
}

} // namespace orbalt::ui
