#pragma once
// The splash shown while the program starts, and the About window.

#include "ui/Localized.h"

#include <QWidget>

class QLabel;

namespace orbalt::accounts {

class TStartF : public QWidget {
    Q_OBJECT
public:
    explicit TStartF(QWidget* parent = nullptr);
};

class TAboutF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    explicit TAboutF(QWidget* parent = nullptr);

protected:
    void retranslate() override;

private:
    QLabel* m_title;
    QLabel* m_version;
    QLabel* m_notes;
    QLabel* m_link;
    class QPushButton* m_close;
};

} // namespace orbalt::accounts
