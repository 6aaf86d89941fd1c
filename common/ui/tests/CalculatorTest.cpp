// The calculator as key sequences and the display they leave.
#include "ui/Calculator.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using orbalt::ui::Calculator;
using Key = Calculator::Key;

namespace {

Key keyOf(char c)
{
    switch (c) {
    case 'C': return Key::OnClear;
    case 'E': return Key::ClearEntry;
    case '.': return Key::Point;
    case 'p': return Key::Pi;
    case '+': return Key::Add;
    case '-': return Key::Subtract;
    case '*': return Key::Multiply;
    case '/': return Key::Divide;
    case '=': return Key::Equals;
    case '~': return Key::Sign;
    case 'q': return Key::Square;
    case 'r': return Key::SquareRoot;
    case 's': return Key::Sine;
    case 'c': return Key::Cosine;
    case 't': return Key::Tangent;
    case 'S': return Key::MemoryStore;
    case 'R': return Key::MemoryRecall;
    case 'M': return Key::MemoryAdd;
    default: return Calculator::digit(c - '0');
    }
}

struct Case {
    char const* keys;
    char const* display;
    bool error = false;
};

TEST(CalculatorTest, KeySequencesLeaveTheDisplay)
{
    const Case cases[] = {
        {"", ""},                          // off: nothing shown
        {"123", ""},                       // keys are ignored until on/clear
        {"C", "0"},
        {"C123", "123"},
        {"C1234567890", "123456789"},      // a tenth digit is not accepted
        {"C007", "7"},
        {"C.5", "0.5"},
        {"C1/3=", "0.3333333"},            // nine characters
        {"C12345*1000000=", "123450000"},  // first nine characters of a longer result
        {"C6~/2=", "0"},                   // -6 / 2 is not computed: the previous result stays
        {"C8/2=C6~/2=", "4"},
        {"C0/5=", "0"},                    // 0 is not greater than 0: no division
        {"C.25r", "0.25"},                 // square root only above 1
        {"C16r", "4"},
        {"C12q", "144"},
        {"C2+3==", "7"},                   // equals again: 2 + the shown 5
        {"C9-4=", "5"},
        {"Cp", "3.141592"},
        {"C0s", "0"},
        {"C0c", "1"},
        {"C5~", "-5"},
        {"C5SC3MR", "8"},                  // memory add then recall; on/clear keeps the memory
        {"C123E", "0"},
        {"C999999999*999999999=", "9.9999999"},   // 9.99999998E17 cut to nine
        {"C1/100000000=", "1E-8"},
        {"C1..2+", "1..2", true},          // two points: conversion error, display stays
        {"C5~~=", "--5", true},
    };
    for (auto const& c : cases) {
        Calculator calc;
        QString error;
        calc.onError = [&](QString const& e) { error = e; };
        for (char const* k = c.keys; *k; ++k)
            calc.press(keyOf(*k));
        EXPECT_EQ(calc.display(), QString::fromLatin1(c.display)) << "keys " << c.keys;
        EXPECT_EQ(!error.isEmpty(), c.error) << "keys " << c.keys << " error " << error.toStdString();
    }
}

TEST(CalculatorTest, OperationKeyRecordsItsOperationEvenWhenTheDisplayIsNoNumber)
{
    Calculator calc;
    for (char k : std::string("C6+1..2*"))
        calc.press(keyOf(k));
    // "*" failed to read 1..2 but replaced "+"; a clear entry and 4 then give 6 * 4.
    calc.press(Key::ClearEntry);
    calc.press(Calculator::digit(4));
    calc.press(Key::Equals);
    EXPECT_EQ(calc.display(), "24");
}

TEST(CalculatorTest, OffKeyAlwaysCloses)
{
    Calculator calc;
    int closed = 0;
    calc.onOff = [&] { ++closed; };
    calc.press(Key::Off);
    EXPECT_EQ(closed, 1);
}

} // namespace
