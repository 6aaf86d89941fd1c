#pragma once
// The main window the accounting and stock programs share: menus and a tool bar built from
// English captions, the caption with the open company and year, the year-state picture and
// label, the 20 held user-report entries, the language switch stored per workstation, the
// update check, and the end of the program together with the login window. A program adds its
// own commands and windows; captions are translated in the program's window class context.

#include "db/Notifier.h"
#include "i18n/Language.h"
#include "store/ActiveContext.h"
#include "store/Settings.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <functional>
#include <span>

class QLabel;
class QMenu;
class QToolBar;

namespace orbalt::ui {

class CalculatorHotkey;
class HelpWindow;
class TAboutF;
class TCalcF;
class TCompF2;
class TLookUpCompF;
class TPasswordDlg;

// What tells the programs apart in the shared main window.
struct ProgramInfo {
    QString helpFolder;     // the help pages' folder: "accounts", "stock"
    QString version;        // the version text the update check compares
    QString versionFile;    // path of the version file on the update server
    QString reportsTable;   // master table naming the user reports: "Rprts", "SRprts"
    char const* title;      // About window title, translated in the TAboutF context
    QString aboutVersion;   // the version line of the About window
};

// The most user reports the Reports menu carries; later rows get no entry.
inline constexpr int UserReportEntries = 20;

class ProgramWindow : public QMainWindow {
    Q_OBJECT
public:
    // An English caption and, where one caption has two meanings, the disambiguation. Its
    // context is the program's window class unless given (the commands both programs share).
    struct Caption {
        char const* source;
        char const* comment = nullptr;
        char const* context = nullptr;
        Caption(char const* s) : source(s) {}
        Caption(char const* s, char const* c, char const* ctx = nullptr) : source(s), comment(c), context(ctx) {}
    };
    // A caption of a command both programs have, translated in this class's context.
    static Caption shared(char const* source);
    // A tool-bar button repeating a command: its hint, the mark on its glyph, the glyph colour.
    struct ToolButton {
        char const* command;
        char const* hint;
        char const* mark;
        QRgb colour;
    };

    ProgramWindow(store::ActiveBooks& books, store::Settings const& settings, db::Notifier& notifier,
                  TPasswordDlg& login, ProgramInfo info, QWidget* parent = nullptr);
    ~ProgramWindow() override;

    QString versionText() const { return m_version; }
    // Books made on this start: once shown, the window opens the company window to add the
    // first company and year, then "Select Company" to open it.
    void leadToFirstCompany() { m_leadToFirstCompany = true; }

    // A command by its English caption ("Company Data", "Calculator" …); a caption used twice
    // is named with its disambiguation first ("report: Company Data").
    QAction* command(QString const& caption) const { return m_commands.value(caption); }
    QList<QAction*> toolBarActions() const;
    QString yearStateText() const;
    QPixmap yearStatePixmap() const;
    // Names read from the report table at the first showing, blank ones included.
    QStringList customReports() const { return m_customReports; }
    QList<QAction*> customReportEntries() const { return m_reportEntries; }
    // Reads the report table again and puts the entries back into the Reports menu.
    void reloadCustomReports();

    void switchLanguage(i18n::Language lang);
    void ShowYearState();
    // Shows a state the session's flags may not have (a year stepped back keeps its session).
    void showYearStateAs(store::YearState state);

    TCompF2* companyWindow() const { return m_compF; }
    TLookUpCompF* lookUpCompanyWindow() const { return m_lookUpComp; }
    TCalcF* calculator() const { return m_calc; }
    HelpWindow* helpWindow() const { return m_help; }
    TAboutF* aboutWindow() const { return m_about; }

signals:
    void programEnd();

protected:
    QMenu* addMenu(Caption caption, QMenu* parent = nullptr);
    // live = false: shown disabled, for commands whose windows are not part of this build yet.
    QAction* addCommand(QMenu* menu, Caption caption, bool live = true);
    // Commands every program has, under their usual captions.
    void addOpenSpecificAccount(QMenu* menu);
    void addChangeActivePassword(QMenu* menu);
    void addExit(QMenu* menu);
    void addCalculator(QMenu* menu);
    void addLanguageSwitch(QMenu* menu, Caption arabic, Caption english);
    void addHelpMenu();
    void addToolButtons(std::span<ToolButton const> buttons);
    // Holds the user-report entries; filled at the first showing and appended to `menu`.
    // Without a runner the entries stay disabled.
    void holdReportEntries(QMenu* menu, std::function<void(QString const&)> runner = {});

    // Company look of the opened company (the accounting program recolours; stock does not).
    virtual void showCompanyLook() {}
    void updateCaption(bool withOwnCaption);
    void exitProgram();

    store::ActiveBooks& books() { return m_books; }
    store::Settings const& settings() const { return m_settings; }
    db::Notifier& notifier() { return m_notifier; }
    TPasswordDlg& login() { return m_login; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showYearStateText();
    QString translated(Caption caption) const;
    void retranslate();
    void applyIcons();
    // A command's hint: its text, or that it is not available yet while disabled.
    void setCommandTip(QAction* command);
    // A tool-bar button's text and hint; a disabled one says it is not available yet.
    void setToolTexts(QAction* button, char const* hint);
    void firstShow();
    void loadCustomReports();
    void checkUpdate();

    store::ActiveBooks& m_books;
    store::Settings m_settings;
    db::Notifier& m_notifier;
    TPasswordDlg& m_login;
    ProgramInfo m_info;
    QString m_version;
    bool m_shown = false;
    bool m_leadToFirstCompany = false;
    bool m_ending = false;

    QHash<QString, QAction*> m_commands;
    QList<std::pair<QAction*, Caption>> m_texts;       // every action with its English caption
    QList<std::pair<QMenu*, Caption>> m_menus;
    QMenu* m_reportsMenu = nullptr;
    std::function<void(QString const&)> m_runReport;
    QList<QAction*> m_reportEntries;
    QStringList m_customReports;
    QToolBar* m_toolBar = nullptr;
    QList<std::pair<QAction*, char const*>> m_toolTexts;
    struct Icon {
        QAction* action;
        QString themeName;                             // empty: none in the theme
        QIcon fallback;                                // the drawn glyph of a tool-bar button
    };
    QList<Icon> m_icons;
    QLabel* m_image1 = nullptr;                        // year-state picture
    QLabel* m_label1 = nullptr;                        // year-state label
    store::YearState m_shownYearState = store::YearState::Open;
    QLabel* m_openBooks = nullptr;                     // company and year, also where windows have no title bar

    TCompF2* m_compF;
    TLookUpCompF* m_lookUpComp;
    TAboutF* m_about;
    TCalcF* m_calc;
    HelpWindow* m_help;
    CalculatorHotkey* m_hotkey;
};

} // namespace orbalt::ui
