#pragma once
// The start of the accounting and stock programs: one running copy, the splash, the login
// window as the main form (closing it ends the program), then the main window.

#include "ProgramWindow.h"

#include "auth/Login.h"

#include <functional>
#include <memory>

namespace orbalt::ui {

struct ProgramStart {
    QString program;              // application name and single-instance key
    char const* loginCaption;     // translated in the TPasswordDlg context
    bool keepTypedPassword = false;
    std::function<std::unique_ptr<ProgramWindow>(store::ActiveBooks&, store::Settings const&, db::Notifier&, TPasswordDlg&)>
        makeMainWindow;
};

// Runs the program to its end; returns the exit code.
int runProgram(int argc, char** argv, ProgramStart const& start);

} // namespace orbalt::ui
