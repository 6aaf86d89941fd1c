#pragma once
// Windows take the program's language when they are shown: a window that is open during a
// switch keeps its texts and direction until it is shown again.

#include "i18n/Language.h"

#include <QDialog>
#include <optional>

namespace orbalt::ui {

// Left-to-right for English, right-to-left for Arabic.
Qt::LayoutDirection directionOf(i18n::Language lang);

// Sets the program's language, its translators and the direction of windows made from now on.
void switchProgramLanguage(i18n::Language lang);

// A dialog that re-translates and mirrors itself when shown in another language than its own.
class LocalizedDialog : public QDialog {
    Q_OBJECT
public:
    explicit LocalizedDialog(QWidget* parent = nullptr);
    std::optional<i18n::Language> language() const { return m_language; }
    // Takes the program's language now when it differs from the window's.
    void followLanguage();

protected:
    void showEvent(QShowEvent* event) override;
    // Sets every text of the window in the current language.
    virtual void retranslate() = 0;

private:
    std::optional<i18n::Language> m_language;
    QSize m_firstSize;   // size at the first showing, kept across languages
};

} // namespace orbalt::ui
