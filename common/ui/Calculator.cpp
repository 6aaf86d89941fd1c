/*
 * Drives the calculator state from key presses. Digits build the display text; an operator key
 * saves the display as the first operand and clears it. Equals reads the second operand, applies
 * the pending operation and shows the result through format. Every key that needs a number reads
 * the display through displayValue, which records and reports a conversion failure and ends the
 * key.
 */
#include "Calculator.h"

#include <cmath>

namespace orbalt::ui {

QString Calculator::format(double value)
{
    QString text = QString::number(value, 'g', 15);
    // 1e+20 -> 1E20, 1e-05 -> 1E-5: the form the display has always shown.
    int e = text.indexOf(u'e');
    if (e >= 0) {
        QString mantissa = text.left(e);
        int exponent = text.mid(e + 1).toInt();
        text = mantissa + u'E' + QString::number(exponent);
    }
    // Cutting to nine characters drops trailing digits: 1.0/3 gives "0.333333333333333", shown as
    // "0.3333333".
    return text.left(DisplayWidth);
}

bool Calculator::displayValue(double& out)
{
    bool ok = false;
    // Text built by repeated Point presses, such as "1..", fails here.
    out = m_display.toDouble(&ok);
    if (!ok) {
        m_error = QStringLiteral("'%1' is not a valid floating point value").arg(m_display);
        if (onError)
            onError(m_error);
    }
    return ok;
}

void Calculator::press(Key key)
{
    if (key == Key::Off) {
        if (onOff)
            onOff();
        return;
    }
    // OnClear also switches the calculator on; the memory keeps its value.
    if (key == Key::OnClear) {
        m_on = true;
        m_first = m_second = 0;
        m_pending = Op::None;
        m_display = QStringLiteral("0");
        return;
    }
    // While the calculator is off, every key except Off and OnClear is ignored.
    if (!m_on)
        return;
    m_error.clear();
    double v = 0;
    switch (key) {
    case Key::ClearEntry:
        m_display = QStringLiteral("0");
        break;
    case Key::Point:
        if (m_display.size() < DisplayWidth)
            m_display += u'.';
        break;
    case Key::Pi:
        m_display = QStringLiteral("3.141592");
        break;
    case Key::Add:
    case Key::Subtract:
    case Key::Multiply:
    case Key::Divide:
        // The operation is recorded before the display is read, so it stays pending even when the
        // read fails.
        m_pending = key == Key::Add ? Op::Add : key == Key::Subtract ? Op::Subtract
                  : key == Key::Multiply ? Op::Multiply : Op::Divide;
        if (!displayValue(v))
            return;
        m_first = v;
        m_display = QStringLiteral("0");
        break;
    case Key::Equals:
        if (!displayValue(v))
            return;
        m_second = v;
        switch (m_pending) {
        case Op::Add: m_result = m_first + m_second; break;
        case Op::Subtract: m_result = m_first - m_second; break;
        case Op::Multiply: m_result = m_first * m_second; break;
        case Op::Divide:
            if (m_first > 0 && m_second > 0)
                m_result = m_first / m_second;
            break;
        case Op::None: break;
        }
        // m_pending is not reset, so pressing Equals again repeats the operation. For example, 2 +
        // 3 = shows 5, and a second = reads 5 as the second operand and shows 7. With no pending
        // operation, the previous result is shown again.
        show(m_result);
        break;
    case Key::Sign:
        m_display = (u'-' + m_display).left(DisplayWidth);
        break;
    case Key::Square:
        if (displayValue(v))
            show(v * v);
        break;
    case Key::SquareRoot:
        if (displayValue(v) && v > 1)
            show(std::sqrt(v));
        break;
    case Key::Sine:
        if (displayValue(v))
            show(std::sin(v));
        break;
    case Key::Cosine:
        if (displayValue(v))
            show(std::cos(v));
        break;
    case Key::Tangent:
        if (displayValue(v))
            show(std::sin(v) / std::cos(v));
        break;
    case Key::MemoryStore:
        if (displayValue(v))
            m_memory = v;
        break;
    case Key::MemoryRecall:
        show(m_memory);
        break;
    case Key::MemoryAdd:
        if (displayValue(v))
            m_memory += v;
        break;
    default: {
        // Digit keys follow D0 in order, so D7 gives 7. A lone "0" is replaced, so pressing 7 on
        // "0" shows "7", not "07".
        int d = int(key) - int(Key::D0);
        if (m_display == u"0")
            m_display = QString::number(d);
        else if (m_display.size() < DisplayWidth)
            m_display += QString::number(d);
        break;
    }
    }
}

} // namespace orbalt::ui
