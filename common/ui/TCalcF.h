#pragma once
// The pocket calculator window (F10 from anywhere in the program) and its About box.

#include "Calculator.h"
#include "Localized.h"

#include <QHash>

class QLabel;
class QPushButton;
class QToolButton;

namespace orbalt::ui {

class TCalcAbF : public LocalizedDialog {
    Q_OBJECT
public:
    explicit TCalcAbF(QWidget* parent = nullptr);

protected:
    void retranslate() override;

private:
    QLabel* m_text;
    QPushButton* m_ok;
};

class TCalcF : public LocalizedDialog {
    Q_OBJECT
public:
    explicit TCalcF(QWidget* parent = nullptr);

    Calculator& calculator() { return m_calc; }
    QToolButton* key(Calculator::Key k) const { return m_keys.value(int(k)); }
    QString displayText() const;

protected:
    void retranslate() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void press(Calculator::Key k);

    Calculator m_calc;
    QLabel* m_display;
    QHash<int, QToolButton*> m_keys;
    TCalcAbF* m_about;
};

// Opens the calculator modally on F10 whatever window or control has the focus.
class CalculatorHotkey : public QObject {
    Q_OBJECT
public:
    CalculatorHotkey(TCalcF* calculator, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCalcF* m_calc;
};

} // namespace orbalt::ui
