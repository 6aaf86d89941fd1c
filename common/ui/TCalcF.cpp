/*
 * Builds the calculator dialog, its About box, and an application-wide F10 filter that opens it. A
 * static table gives each keypad button its key, face, grid cell and optional tooltip hint. The
 * constructor makes one button per entry, files it in m_keys by key and routes its clicks through
 * press. press hands the key to the Calculator and copies its display text to the label. The
 * Calculator's onOff and onError callbacks close the window and show errors, and retranslate
 * reapplies the title and the hints from the same table.
 */
#include "TCalcF.h"

#include "GuiNotifier.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbalt::ui {

using Key = Calculator::Key;

TCalcAbF::TCalcAbF(QWidget* parent) : LocalizedDialog(parent)
{
    m_text = new QLabel(this);
    m_text->setAlignment(Qt::AlignCenter);
    m_ok = new QPushButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_ok, 0, Qt::AlignCenter);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    retranslate();
}

void TCalcAbF::retranslate()
{
    setWindowTitle(tr("About"));
    m_text->setText(tr("Orbalt Calculator\nF10 opens it from any window."));
    m_ok->setText(tr("OK"));
}

namespace {

// One keypad button: the key it sends, the UTF-8 text on its face, its row and column, and a
// tooltip source text in TCalcF's translation context, or null for none.
struct KeyDef {
    Key key;
    char const* face;
    int row, col;
    char const* hint;
};

// Rows 0 to 5 and columns 0 to 4; the last row holds four keys, so cell (5, 4) stays empty.
const KeyDef keyDefs[] = {
    {Key::MemoryStore, "MS", 0, 0, nullptr}, {Key::MemoryRecall, "MR", 0, 1, nullptr},
    {Key::MemoryAdd, "M+", 0, 2, nullptr}, {Key::ClearEntry, "CE", 0, 3, nullptr},
    {Key::OnClear, "ON/C", 0, 4, nullptr},
    {Key::Sine, "sin", 1, 0, QT_TRANSLATE_NOOP("orbalt::ui::TCalcF", "Sin Rad")},
    {Key::Cosine, "cos", 1, 1, QT_TRANSLATE_NOOP("orbalt::ui::TCalcF", "Cos Rad")},
    {Key::Tangent, "tan", 1, 2, QT_TRANSLATE_NOOP("orbalt::ui::TCalcF", "Tan Rad")},
    {Key::Square, "x²", 1, 3, nullptr}, {Key::SquareRoot, "√", 1, 4, nullptr},
    {Key::D7, "7", 2, 0, nullptr}, {Key::D8, "8", 2, 1, nullptr}, {Key::D9, "9", 2, 2, nullptr},
    {Key::Divide, "÷", 2, 3, nullptr}, {Key::Pi, "π", 2, 4, nullptr},
    {Key::D4, "4", 3, 0, nullptr}, {Key::D5, "5", 3, 1, nullptr}, {Key::D6, "6", 3, 2, nullptr},
    {Key::Multiply, "×", 3, 3, nullptr}, {Key::Sign, "+/−", 3, 4, nullptr},
    {Key::D1, "1", 4, 0, nullptr}, {Key::D2, "2", 4, 1, nullptr}, {Key::D3, "3", 4, 2, nullptr},
    {Key::Subtract, "−", 4, 3, nullptr}, {Key::Off, "OFF", 4, 4, nullptr},
    {Key::D0, "0", 5, 0, nullptr}, {Key::Point, ".", 5, 1, nullptr}, {Key::Equals, "=", 5, 2, nullptr},
    {Key::Add, "+", 5, 3, nullptr},
};

} // namespace

// The About box is a child made up front, so the context menu can exec it and it is destroyed with
// the calculator.
TCalcF::TCalcF(QWidget* parent) : LocalizedDialog(parent), m_about(new TCalcAbF(this))
{
    setObjectName(QStringLiteral("TCalcF"));
    m_display = new QLabel(this);
    m_display->setObjectName(QStringLiteral("CalcDisplay"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    m_display->setMinimumHeight(44);
    m_display->setStyleSheet(QStringLiteral(
        "QLabel#CalcDisplay { background: #c8d4b0; color: #111; border: 2px inset #777;"
        " font-family: monospace; font-size: 22px; padding: 2px 8px; }"));
    auto* pad = new QWidget(this);
    pad->setLayoutDirection(Qt::LeftToRight);   // a keypad reads the same in both languages
    auto* grid = new QGridLayout(pad);
    grid->setSpacing(4);
    grid->setContentsMargins(0, 0, 0, 0);
    for (auto const& def : keyDefs) {
        auto* b = new QToolButton(pad);
        b->setText(QString::fromUtf8(def.face));
        b->setFixedSize(48, 34);
        // Compares underlying values, so this counts a key as a digit only while D0 through D9 sit
        // in one contiguous run in Calculator::Key.
        bool digit = int(def.key) >= int(Key::D0) && int(def.key) <= int(Key::D9);
        b->setStyleSheet(digit ? QStringLiteral("QToolButton { background: #f4f4f4; font-weight: bold; }")
                         : def.key == Key::OnClear || def.key == Key::Off
                             ? QStringLiteral("QToolButton { background: #d9534f; color: white; font-weight: bold; }")
                             : QStringLiteral("QToolButton { background: #5d6d7e; color: white; }"));
        grid->addWidget(b, def.row, def.col);
        // Keyed by the key's int value; retranslate and key() look buttons up the same way.
        m_keys.insert(int(def.key), b);
        Key k = def.key;
        connect(b, &QToolButton::clicked, this, [this, k] { press(k); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_display);
    layout->addWidget(pad);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Qt style sheets name a namespaced class with "::" written as "--", so this selector matches
    // the dialog's own class.
    setStyleSheet(QStringLiteral("orbalt--ui--TCalcF { background: #2c3e50; }"));

    // Whenever the Calculator calls onOff the dialog closes; F10 can open it again, since the
    // hotkey checks only visibility.
    m_calc.onOff = [this] { close(); };
    m_calc.onError = [this](QString const& text) {
        QMessageBox::critical(this, message("Error"), text);
    };
    retranslate();
}

QString TCalcF::displayText() const
{
    return m_display->text();
}

void TCalcF::press(Key k)
{
    m_calc.press(k);
    // The label is refreshed after every key, so it always mirrors the Calculator's display.
    m_display->setText(m_calc.display());
}

void TCalcF::retranslate()
{
    setWindowTitle(tr("Calculator"));
    for (auto const& def : keyDefs)
        if (def.hint)
            m_keys.value(int(def.key))->setToolTip(tr(def.hint));
}

void TCalcF::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(tr("About"), m_about, &QDialog::exec);
    menu.addAction(tr("Close"), this, &QDialog::close);
    menu.exec(event->globalPos());
}

CalculatorHotkey::CalculatorHotkey(TCalcF* calculator, QObject* parent) : QObject(parent), m_calc(calculator)
{
    // Installed on the application, so key presses meant for any object pass through this filter
    // first.
    qApp->installEventFilter(this);
}

bool CalculatorHotkey::eventFilter(QObject* watched, QEvent* event)
{
    // Only widget targets count, and an already visible calculator lets F10 pass on normally
    // instead of opening again.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10
        && watched->isWidgetType() && m_calc && !m_calc->isVisible()) {
        m_calc->exec();
        // Consuming the F10 keeps the focused control from also handling it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orbalt::ui
