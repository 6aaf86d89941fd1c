#pragma once
// A company's look: the text colour of labels, buttons and check boxes on the windows that take
// it, the skin (a Qt style sheet named by the skin) and the main window's background picture.

#include "store/ActiveContext.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace orbalt::ui {

// The 16 colours of the colour grid, by their names ("clBlack" … "clWhite").
QList<std::pair<QString, QColor>> const& gridColours();
// Name of a colour: its grid name, else "$00BBGGRR"; and back (invalid when unreadable).
QString colourName(QColor const& colour);
QColor colourFromName(QString const& name);
// Skin name of a skin file: the text before the first "." after the last folder separator.
QString skinNameOf(QString const& path);

class Appearance : public QObject {
    Q_OBJECT
public:
    static Appearance& instance();

    // The window's labels, buttons, radio buttons, check boxes and group boxes take the text colour.
    void registerWindow(QWidget* window);
    // Every window of these classes (names without namespace, "TAccF") takes the text colour
    // whenever it is shown, whenever it was made; the program names its windows once.
    void colourWindowsOf(QStringList const& classNames);
    bool takesTextColour(QWidget const* window) const;
    void setTextColour(QColor const& colour);   // invalid: the default colours
    QColor textColour() const { return m_textColour; }

    // Reads a skin file and applies it to the whole program; false when it cannot be read.
    bool loadSkin(QString const& path);
    void clearSkin();
    QString skinPath() const { return m_skinPath; }

    void setBackground(QString const& path);
    QString backgroundPath() const { return m_background; }

    // Applies a stored look; blank parts keep (or return to) the default.
    void apply(store::CompanyLook const& look);
    // The look as it would be stored now.
    store::CompanyLook current() const;

signals:
    void backgroundChanged(QString const& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void colourWindow(QWidget* window) const;

    QList<QPointer<QWidget>> m_windows;
    QSet<QString> m_classes;
    QColor m_textColour;
    QString m_skinPath;
    QString m_background;
};

} // namespace orbalt::ui
