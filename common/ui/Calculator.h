#pragma once
// The pocket calculator's arithmetic, apart from its window: a nine-character display, one
// pending operation, a memory register. Keys are ignored while it is off (except Off).

#include <QString>
#include <functional>

namespace orbalt::ui {

class Calculator {
public:
    enum class Key {
        OnClear, ClearEntry, D0, D1, D2, D3, D4, D5, D6, D7, D8, D9, Point, Pi,
        Add, Subtract, Multiply, Divide, Equals, Sign, Square, SquareRoot, Sine, Cosine, Tangent,
        MemoryStore, MemoryRecall, MemoryAdd, Off,
    };
    static constexpr int DisplayWidth = 9;

    void press(Key key);
    static Key digit(int d) { return Key(int(Key::D0) + d); }

    bool isOn() const { return m_on; }
    QString display() const { return m_display; }
    double memory() const { return m_memory; }
    // The framework's conversion message of the last key whose display did not read as a number.
    QString lastError() const { return m_error; }

    // The display text of a number: shortest general form (15 significant digits, "E" for
    // large or small magnitudes), cut to the display's width.
    static QString format(double value);

    std::function<void()> onOff;                     // the off key closes the window
    std::function<void(QString const&)> onError;     // a conversion error ended a key

private:
    enum class Op { None = 0, Add = 1, Multiply = 2, Divide = 3, Subtract = 4 };
    bool displayValue(double& out);   // false: conversion error reported
    void show(double value) { m_display = format(value); }

    bool m_on = false;
    QString m_display;
    double m_first = 0, m_second = 0, m_result = 0, m_memory = 0;
    Op m_pending = Op::None;
    QString m_error;
};

} // namespace orbalt::ui
