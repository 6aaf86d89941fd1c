#pragma once
// The record-locked window: another user edits the row; the edit was abandoned.

#include "Localized.h"

class QLabel;
class QPushButton;

namespace orbalt::ui {

class TLockMF : public LocalizedDialog {
    Q_OBJECT
public:
    explicit TLockMF(QWidget* parent = nullptr);

protected:
    void retranslate() override;

private:
    QLabel* m_title;
    QLabel* m_text;
    QPushButton* m_exit;
};

} // namespace orbalt::ui
