#pragma once
// The programs' Notifier: message boxes in the active language. A message is looked up in the
// translation context "Messages" by its English text; the record-locked window is shown
// without waiting.

#include "db/EngineError.h"
#include "db/Notifier.h"

#include <QPointer>

class QWidget;

namespace orbalt::ui {

class TLockMF;

class GuiNotifier : public db::Notifier {
public:
    explicit GuiNotifier(QWidget* parent = nullptr);
    void setParent(QWidget* parent) { m_parent = parent; }

    void inform(QString const& text, QString const& caption = {}) override;
    void warn(QString const& text, QString const& caption = {}) override;
    void error(QString const& text, QString const& caption = {}) override;
    bool ask(QString const& text, QString const& caption = {}) override;
    void recordLocked() override;

    TLockMF* lockWindow();

private:
    QPointer<QWidget> m_parent;
    QPointer<TLockMF> m_lock;
};

// The conventions for engine errors met by a window: 10241 the record-locked window, 9729
// "Duplicate Data", 9732 "Incomplete Data", anything else the engine's own message.
void reportEngineError(db::Notifier& notifier, db::EngineError const& error);

// Text of the Messages context in the current language.
QString message(char const* english);
QString message(QString const& english);

} // namespace orbalt::ui

namespace orbalt::ui {
// English texts of the Messages context that the shared windows and rules pass to a Notifier.
QList<char const*> const& knownMessages();
} // namespace orbalt::ui
