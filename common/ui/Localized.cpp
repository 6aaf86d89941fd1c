#include "Localized.h"

#include <QApplication>

namespace orbalt::ui {

Qt::LayoutDirection directionOf(i18n::Language lang)
{
    return lang == i18n::Language::Arabic ? Qt::RightToLeft : Qt::LeftToRight;
}

void switchProgramLanguage(i18n::Language lang)
{
    i18n::setCurrentLanguage(lang);
    QApplication::setLayoutDirection(directionOf(lang));
}

LocalizedDialog::LocalizedDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void LocalizedDialog::followLanguage()
{
    i18n::Language const lang = i18n::currentLanguage();
    if (m_language == lang)
        return;
    bool const switching = m_language.has_value();
    m_language = lang;
    setLayoutDirection(directionOf(lang));
    retranslate();
    // The layouts were made for the texts before (none, at the first showing): lay them out
    // again now, or the first frame shows labels and buttons cut to their old width.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Texts of another length must not leave the window at another size for good.
    if (switching && m_firstSize.isValid())
        resize(m_firstSize.expandedTo(sizeHint()));
}

void LocalizedDialog::showEvent(QShowEvent* event)
{
    followLanguage();
    QDialog::showEvent(event);
    if (!m_firstSize.isValid())
        m_firstSize = size();
}

} // namespace orbalt::ui
