#pragma once
// The accounting program's main window: menus and tool bar that open every other window, the
// caption with the open company and year, the year-state indicator, languages and look.

#include "store/ActiveContext.h"
#include "store/Settings.h"
#include "db/Notifier.h"
#include "i18n/Language.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QLabel;
class QMenu;
class QToolBar;

namespace orbalt::ui {

class HelpWindow;
class TBrDateForm;
class TCalcF;
class TColorF;
class TCompF2;
class TDeActiveF;
class TLookUpCompF;
class TPasswordDlg;
class CalculatorHotkey;
}

namespace orbalt::accounts {

class TAboutF;

class TMainF : public QMainWindow {
    Q_OBJECT
public:
    TMainF(store::ActiveBooks& books, store::Settings const& settings, db::Notifier& notifier,
           ui::TPasswordDlg& login, QWidget* parent = nullptr);
    ~TMainF() override;

    static QString programVersion() { return QStringLiteral("1.1.0.0"); }
    QString versionText() const { return m_version; }

    // A command by its English caption ("Company Data", "Switch to Arabic" …); a caption used
    // twice is named with its disambiguation first ("report: Company Data").
    QAction* command(QString const& caption) const { return m_commands.value(caption); }
    QList<QAction*> toolBarActions() const;
    QString yearStateText() const;
    QPixmap yearStatePixmap() const;
    QStringList customReports() const { return m_customReports; }

    void switchLanguage(i18n::Language lang);
    void ShowYearState();
    void showCompanyLook();

    ui::TCompF2* companyWindow() const { return m_compF; }
    ui::TLookUpCompF* lookUpCompanyWindow() const { return m_lookUpComp; }
    ui::TCalcF* calculator() const { return m_calc; }
    ui::TColorF* colorWindow() const { return m_colorF; }
    ui::HelpWindow* helpWindow() const { return m_help; }
    ui::TDeActiveF* deActiveWindow() const { return m_deActive; }
    TAboutF* aboutWindow() const { return m_about; }

signals:
    void programEnd();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // An English caption and, where one caption has two meanings, the disambiguation.
    struct Caption {
        char const* source;
        char const* comment = nullptr;
        Caption(char const* s) : source(s) {}
        Caption(char const* s, char const* c) : source(s), comment(c) {}
    };
    void buildMenus();
    QAction* addCommand(QMenu* menu, Caption caption, bool live = true);
    void retranslate();
    void firstShow();
    void updateCaption(bool withOwnCaption);
    void loadCustomReports();
    void openCompanyData();
    void openSpecificAccount();
    void changeActivePassword();
    void checkUpdate();
    void exitProgram();

    store::ActiveBooks& m_books;
    store::Settings m_settings;
    db::Notifier& m_notifier;
    ui::TPasswordDlg& m_login;
    QString m_version;
    bool m_shown = false;
    bool m_ending = false;

    QHash<QString, QAction*> m_commands;
    QList<std::pair<QAction*, Caption>> m_texts;       // every action with its English caption
    QList<std::pair<QMenu*, Caption>> m_menus;
    QMenu* m_reportsMenu = nullptr;
    QList<QAction*> m_reportEntries;                   // the 20 entries held for saved reports
    QStringList m_customReports;
    QToolBar* m_toolBar = nullptr;
    QList<std::pair<QAction*, char const*>> m_toolTexts;
    QLabel* m_image1 = nullptr;                        // year-state picture
    QLabel* m_label1 = nullptr;                        // year-state label
    QLabel* m_openBooks = nullptr;                     // company and year, also where windows have no title bar

    ui::TCompF2* m_compF;
    ui::TBrDateForm* m_dateForm;
    ui::TLookUpCompF* m_lookUpComp;
    TAboutF* m_about;
    ui::TColorF* m_colorF;
    ui::TCalcF* m_calc;
    ui::TDeActiveF* m_deActive;
    ui::HelpWindow* m_help;
    ui::CalculatorHotkey* m_hotkey;
};

} // namespace orbalt::accounts
