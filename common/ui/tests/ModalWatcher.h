#pragma once
// Answers the message boxes a window opens while a test drives it: records each box's text
// and presses its first (or the named) button.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace orbalt::test {

class ModalWatcher : public QObject {
public:
    explicit ModalWatcher(QString answer = {}) : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible())
                    continue;
                texts << box->text();
                captions << box->windowTitle();
                QAbstractButton* press = box->buttons().value(0);
                for (auto* b : box->buttons())
                    if (!m_answer.isEmpty() && b->text() == m_answer)
                        press = b;
                if (press)
                    press->click();
                else
                    box->close();
            }
        });
        m_timer.start(10);
    }
    QStringList texts;
    QStringList captions;

private:
    QString m_answer;
    QTimer m_timer;
};

} // namespace orbalt::test
