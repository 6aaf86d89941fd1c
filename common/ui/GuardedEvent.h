#pragma once
// Window code that hangs on a dataset's events: the datasets outlive the windows, so a handler
// must stop running once its window is gone.

#include "db/Dataset.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace orbalt::ui {

// Runs f on the dataset's event while `guard` lives.
template <typename... Args>
void onEvent(db::Event<Args...>& event, QObject* guard, std::function<void()> f)
{
    QPointer<QObject> g(guard);
    event.add([g, f](Args...) {
        if (g)
            f();
    });
}

} // namespace orbalt::ui
