/*
 * Provides the start splash window and the About dialog. The splash is a frameless, always-on-top
 * black window showing the splash picture from the shared folder, centred on the primary screen.
 * The About dialog keeps its title as an untranslated English string, so retranslate can translate
 * it again whenever the language changes. The constructor calls retranslate once to fill every
 * text.
 */
#include "StartAbout.h"

#include "SharePaths.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace orbalt::ui {

TStartF::TStartF(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setStyleSheet(QStringLiteral("background: black; color: white;"));
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(picturePath(QStringLiteral("Splash.png"))));
    picture->setAlignment(Qt::AlignCenter);
    auto* loading = new QLabel(QStringLiteral("Loading ......."), this);
    auto* wait = new QLabel(QStringLiteral("Please Wait"), this);
    for (auto* l : {loading, wait})
        l->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(loading);
    layout->addWidget(wait);
    // The widget is sized before centring, so rect() has its final size. Otherwise the centre
    // offset would be computed from the default size.
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TAboutF::TAboutF(char const* title, QString const& versionText, QWidget* parent) : LocalizedDialog(parent), m_titleText(title)
{
    m_title = new QLabel(this);
    m_version = new QLabel(versionText, this);
    m_notes = new QLabel(this);
    m_link = new QLabel(this);
    m_link->setOpenExternalLinks(true);
    m_close = new QPushButton(this);
    QFont big = m_title->font();
    // The title font is one and a half times the default, e.g. 10 points becomes 15, and bold.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_title->setFont(big);
    auto* layout = new QVBoxLayout(this);
    for (auto* l : {m_title, m_version, m_notes, m_link}) {
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
    }
    layout->addWidget(m_close, 0, Qt::AlignCenter);
    // Close only hides the dialog via QDialog::close.
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    retranslate();
}

void TAboutF::retranslate()
{
    setWindowTitle(tr("About"));
    m_title->setText(tr(m_titleText));
    m_notes->setText(tr("This Program Uses SQLite and PostgreSQL through Qt") + u'\n' + tr("(SQL DataBase)"));
    // The page comes from the WebPage setting, with a built-in default when it is absent.
    QString page = iniValue(QStringLiteral("WebPage"), QStringLiteral("https://www.orbalt.example"));
    // The escaped text fills both the href and the shown text, so characters in the setting cannot
    // break the anchor markup.
    m_link->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(page.toHtmlEscaped()));
    m_close->setText(tr("Close"));
}

} // namespace orbalt::ui
