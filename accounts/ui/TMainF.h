#pragma once
// The accounting program's main window: the menus and tool bar that open every other window,
// over the main window both programs share (caption, year state, languages, update check).

#include "ui/ProgramWindow.h"

namespace orbalt::builder {
class TREpBuilderF;
}

namespace orbalt::ui {
class TBrDateForm;
class TColorF;
class TDeActiveF;
}

namespace orbalt::accounts {

class YearChart;

class TMainF : public ui::ProgramWindow {
    Q_OBJECT
public:
    TMainF(store::ActiveBooks& books, store::Settings const& settings, db::Notifier& notifier,
           ui::TPasswordDlg& login, QWidget* parent = nullptr);
    ~TMainF() override;

    static QString programVersion() { return QStringLiteral("1.1.0.0"); }

    ui::TColorF* colorWindow() const { return m_colorF; }
    ui::TDeActiveF* deActiveWindow() const { return m_deActive; }
    builder::TREpBuilderF* reportBuilder() const { return m_builder; }
    YearChart* yearChart() const { return m_yearChart; }

protected:
    void showCompanyLook() override;

private:
    void buildMenus();

    ui::TBrDateForm* m_dateForm;
    ui::TColorF* m_colorF;
    ui::TDeActiveF* m_deActive;
    builder::TREpBuilderF* m_builder;
    YearChart* m_yearChart;
};

} // namespace orbalt::accounts
