#pragma once
// The builder in a program's main window: Options › "Report Builder" opens it, a save or a
// delete refreshes the Reports menu, its Help › Contents opens the program's help.

#include "TREpBuilderF.h"

namespace orbalt::ui {
class ProgramWindow;
}

namespace orbalt::builder {

// `main` holds a "Report Builder" command; the builder is a child of it.
void connectReportBuilder(ui::ProgramWindow& main, TREpBuilderF& builder);

} // namespace orbalt::builder
