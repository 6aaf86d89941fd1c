/*
 * Message boxes and message lookup. Every text and caption passes through message(), which
 * translates it in the Messages context, and show() builds one QMessageBox in the current
 * language's direction. The public Notifier methods differ only in icon and in whether Yes and No
 * are asked. recordLocked shows a single lock window that is made on demand and reused.
 * reportEngineError maps engine error codes to fixed Messages texts, and knownMessages lists those
 * texts so that translation extraction finds them.
 */
#include "GuiNotifier.h"

#include "Localized.h"
#include "TLockMF.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace orbalt::ui {

QString message(QString const& english)
{
    // translate takes the source text as a char pointer, so the QString goes through UTF-8; the
    // temporary buffer lives to the end of the full expression.
    return QCoreApplication::translate("Messages", english.toUtf8().constData());
}

QString message(char const* english)
{
    return QCoreApplication::translate("Messages", english);
}

namespace {

int show(QWidget* parent, QMessageBox::Icon icon, QString const& text, QString const& caption, bool yesNo)
{
    // NoButton here: the buttons are added below by hand, so their labels come from the Messages
    // translations instead of Qt's own.
    QMessageBox box(icon, message(caption), message(text), QMessageBox::NoButton, parent);
    // The box takes the direction of the current language, whatever its parent's direction is.
    box.setLayoutDirection(directionOf(i18n::currentLanguage()));
    if (yesNo) {
        box.addButton(message("Yes"), QMessageBox::YesRole);
        auto* no = box.addButton(message("No"), QMessageBox::NoRole);
        // No is both the default and the escape button, so Enter or Escape answer no.
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        box.exec();
        // Only a click on Yes returns 1; closing with Escape counts as the No button.
        return box.clickedButton() != no;
    }
    box.addButton(message("OK"), QMessageBox::AcceptRole);
    box.exec();
    // Plain boxes return 1 as well; only ask uses the result.
    return 1;
}

} // namespace

GuiNotifier::GuiNotifier(QWidget* parent) : m_parent(parent) {}

void GuiNotifier::inform(QString const& text, QString const& caption)
{
    show(m_parent, QMessageBox::Information, text, caption, false);
}

void GuiNotifier::warn(QString const& text, QString const& caption)
{
    show(m_parent, QMessageBox::Warning, text, caption, false);
}

void GuiNotifier::error(QString const& text, QString const& caption)
{
    // An error without its own caption is titled "Error", which message() then translates.
    show(m_parent, QMessageBox::Critical, text, caption.isEmpty() ? QStringLiteral("Error") : caption, false);
}

bool GuiNotifier::ask(QString const& text, QString const& caption)
{
    return show(m_parent, QMessageBox::Question, text, caption, true) != 0;
}

TLockMF* GuiNotifier::lockWindow()
{
    // Made on first use and reused; the QPointer turns null if the window is destroyed, and a new
    // one is made next time.
    if (!m_lock)
        m_lock = new TLockMF(m_parent);
    return m_lock;
}

void GuiNotifier::recordLocked()
{
    TLockMF* w = lockWindow();
    // show, not exec: recordLocked returns at once and the caller goes on while the lock window
    // stands.
    w->show();
    w->raise();
}

void reportEngineError(db::Notifier& notifier, db::EngineError const& error)
{
    switch (error.code()) {
    case db::ErrorCode::RecordLocked:
        notifier.recordLocked();
        break;
    case db::ErrorCode::KeyViolation:
        // These fixed texts are Messages keys listed in knownMessages, which GuiNotifier
        // translates when it shows them.
        notifier.error(QStringLiteral("Duplicate Data"));
        break;
    case db::ErrorCode::RequiredMissing:
        notifier.error(QStringLiteral("Incomplete Data"));
        break;
    case db::ErrorCode::AmountOutOfRange:   // an entry, or a total a report adds up as it lays out its pages
        notifier.error(QStringLiteral("Amount out of range"));
        break;
    default:
        notifier.error(error.message());
        break;
    }
}

} // namespace orbalt::ui

namespace orbalt::ui {

QList<char const*> const& knownMessages()
{
    // QT_TRANSLATE_NOOP only marks each text for extraction into the Messages context and yields
    // it unchanged; the static list is built once, on the first call.
    static QList<char const*> const texts{
        QT_TRANSLATE_NOOP("Messages", "Year Already Exist!"),
        QT_TRANSLATE_NOOP("Messages", "Year Does Not Exist!"),
        QT_TRANSLATE_NOOP("Messages", "Do you want to delete this Year?"),
        QT_TRANSLATE_NOOP("Messages", "The open year cannot be deleted; open another year first"),
        QT_TRANSLATE_NOOP("Messages", "Record Not Found"),
        QT_TRANSLATE_NOOP("Messages", "Sorry wrong Password , Program will be terminated"),
        QT_TRANSLATE_NOOP("Messages", "Duplicate Data"),
        QT_TRANSLATE_NOOP("Messages", "Incomplete Data"),
        QT_TRANSLATE_NOOP("Messages", "Amount out of range"),
        QT_TRANSLATE_NOOP("Messages", "Delete record?"),
        QT_TRANSLATE_NOOP("Messages", "Confirm"),
        QT_TRANSLATE_NOOP("Messages", "Warning"),
        QT_TRANSLATE_NOOP("Messages", "Error"),
        QT_TRANSLATE_NOOP("Messages", "Yes"),
        QT_TRANSLATE_NOOP("Messages", "No"),
        QT_TRANSLATE_NOOP("Messages", "OK"),
        QT_TRANSLATE_NOOP("Messages", "'%1' is not a valid date"),
    };
    return texts;
}

} // namespace orbalt::ui
