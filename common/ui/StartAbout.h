#pragma once
// The splash shown while the program starts, and the About window.

#include "Localized.h"

#include <QWidget>

class QLabel;

namespace orbalt::ui {

class TStartF : public QWidget {
    Q_OBJECT
public:
    explicit TStartF(QWidget* parent = nullptr);
};

class TAboutF : public LocalizedDialog {
    Q_OBJECT
public:
    // title: the program's name, marked for translation in this class's context.
    TAboutF(char const* title, QString const& versionText, QWidget* parent = nullptr);

protected:
    void retranslate() override;

private:
    char const* m_titleText;
    QLabel* m_title;
    QLabel* m_version;
    QLabel* m_notes;
    QLabel* m_link;
    class QPushButton* m_close;
};

} // namespace orbalt::ui
