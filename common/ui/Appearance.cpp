/*
 * Keeps one program-wide look with three parts: a text colour pushed into the palettes of labels,
 * buttons and group boxes; a style sheet read from a skin file; and a background path announced by
 * signal. A window takes the colour either by being registered or by having its class name listed.
 * Listed classes are also re-coloured by an application-wide event filter each time one of their
 * windows is shown. apply and current translate between this state and a stored company look,
 * using colour names and skin names.
 */
#include "Appearance.h"

#include "SharePaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>

namespace orbalt::ui {

QList<std::pair<QString, QColor>> const& gridColours()
{
    // Built once on first call and shared afterwards.
    static QList<std::pair<QString, QColor>> const colours{
        {QStringLiteral("clBlack"), QColor(0, 0, 0)},       {QStringLiteral("clMaroon"), QColor(128, 0, 0)},
        {QStringLiteral("clGreen"), QColor(0, 128, 0)},     {QStringLiteral("clOlive"), QColor(128, 128, 0)},
        {QStringLiteral("clNavy"), QColor(0, 0, 128)},      {QStringLiteral("clPurple"), QColor(128, 0, 128)},
        {QStringLiteral("clTeal"), QColor(0, 128, 128)},    {QStringLiteral("clGray"), QColor(128, 128, 128)},
        {QStringLiteral("clSilver"), QColor(192, 192, 192)}, {QStringLiteral("clRed"), QColor(255, 0, 0)},
        {QStringLiteral("clLime"), QColor(0, 255, 0)},      {QStringLiteral("clYellow"), QColor(255, 255, 0)},
        {QStringLiteral("clBlue"), QColor(0, 0, 255)},      {QStringLiteral("clFuchsia"), QColor(255, 0, 255)},
        {QStringLiteral("clAqua"), QColor(0, 255, 255)},    {QStringLiteral("clWhite"), QColor(255, 255, 255)},
    };
    return colours;
}

QString colourName(QColor const& colour)
{
    // The comparison uses rgb(), so alpha plays no part.
    for (auto const& [name, c] : gridColours())
        if (c.rgb() == colour.rgb())
            return name;
    // Bytes go blue, green, red: QColor(0x12, 0x34, 0x56) becomes "$00563412".
    return QStringLiteral("$00%1%2%3")
        .arg(colour.blue(), 2, 16, QChar(u'0'))
        .arg(colour.green(), 2, 16, QChar(u'0'))
        .arg(colour.red(), 2, 16, QChar(u'0'))
        .toUpper();
}

QColor colourFromName(QString const& name)
{
    for (auto const& [n, c] : gridColours())
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    if (name.startsWith(u'$')) {
        bool ok = false;
        // With "$00563412" the value is 0x563412, giving red 0x12, green 0x34 and blue 0x56; bits
        // above the low 24 are dropped.
        uint bgr = name.mid(1).toUInt(&ok, 16);
        if (ok)
            return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
    }
    return {};
}

QString skinNameOf(QString const& path)
{
    // Both separators count: "C:\skins\Blue.Sky.qss" gives the file "Blue.Sky.qss" and the skin
    // "Blue"; a file name without a dot is kept whole.
    QString file = path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
    return file.left(file.indexOf(u'.') < 0 ? file.size() : file.indexOf(u'.'));
}

Appearance& Appearance::instance()
{
    static Appearance a;
    return a;
}

void Appearance::registerWindow(QWidget* window)
{
    // Stored as a QPointer, so a deleted window turns into null instead of a dangling pointer.
    m_windows.append(window);
    colourWindow(window);
}

void Appearance::colourWindowsOf(QStringList const& classNames)
{
    // The filter is installed on the first call that finds no class listed yet.
    if (m_classes.isEmpty())
        qApp->installEventFilter(this);
    for (auto const& name : classNames)
        m_classes.insert(name);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (takesTextColour(w))
            colourWindow(w);
}

bool Appearance::takesTextColour(QWidget const* window) const
{
    QString const name = QString::fromLatin1(window->metaObject()->className());
    // Only the part after the last ':' is compared, so "orbalt::ui::TCompF2" matches "TCompF2".
    return m_classes.contains(name.mid(name.lastIndexOf(u':') + 1));
}

bool Appearance::eventFilter(QObject* watched, QEvent* event)
{
    // A window's controls may be made or replaced after it was made: colour them as it shows.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && takesTextColour(w))
            colourWindow(w);
    }
    // The event always passes on; the filter only watches.
    return QObject::eventFilter(watched, event);
}

void Appearance::colourWindow(QWidget* window) const
{
    // findChildren searches recursively, so it returns nested controls and also the controls of
    // child windows.
    QList<QWidget*> targets = window->findChildren<QWidget*>();
    for (QWidget* w : targets) {
        if (w->window() != window)
            continue;   // a window of its own decides for itself
        // QAbstractButton covers push, radio and check buttons.
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QGroupBox*>(w))
            continue;
        QPalette p = w->palette();
        QPalette const base = QApplication::palette(w);
        for (auto role : {QPalette::WindowText, QPalette::ButtonText})
            p.setColor(role, m_textColour.isValid() ? m_textColour : base.color(role));
        w->setPalette(p);
    }
}

void Appearance::setTextColour(QColor const& colour)
{
    m_textColour = colour;
    // Drops windows that were already destroyed before walking the list.
    m_windows.removeAll(nullptr);
    for (auto const& w : m_windows)
        colourWindow(w);
    // A window that is both registered and listed is coloured twice, with the same result.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (takesTextColour(w))
            colourWindow(w);
}

bool Appearance::loadSkin(QString const& path)
{
    QFile f(path);
    // On failure the current style sheet and skin path stay as they were.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
    m_skinPath = path;
    return true;
}

void Appearance::clearSkin()
{
    qApp->setStyleSheet({});
    m_skinPath.clear();
}

void Appearance::setBackground(QString const& path)
{
    m_background = path;
    emit backgroundChanged(path);
}

void Appearance::apply(store::CompanyLook const& look)
{
    setTextColour(look.colorFg.isEmpty() ? QColor() : colourFromName(look.colorFg));
    // A blank skin name, or one whose file cannot be read, leaves the program with no skin.
    if (look.colorBg.isEmpty() || !loadSkin(ui::skinPath(look.colorBg)))
        clearSkin();
    setBackground(look.mainPic);
}

store::CompanyLook Appearance::current() const
{
    return {m_textColour.isValid() ? colourName(m_textColour) : QString(),
            m_skinPath.isEmpty() ? QString() : skinNameOf(m_skinPath), m_background};
}

} // namespace orbalt::ui
