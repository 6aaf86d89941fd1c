#pragma once
// The help contents of a program in the active language, in a window of its own.

#include "Localized.h"

class QTextBrowser;

namespace orbalt::ui {

class HelpWindow : public LocalizedDialog {
    Q_OBJECT
public:
    // program: the help folder's name ("accounts").
    HelpWindow(QString program, QWidget* parent = nullptr);
    // Opens the contents page of the language at the time it is chosen; false when missing.
    bool showContents();
    QString source() const;

protected:
    void retranslate() override;

private:
    QString m_program;
    QTextBrowser* m_browser;
};

} // namespace orbalt::ui
