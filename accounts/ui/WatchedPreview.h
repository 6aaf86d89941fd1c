#pragma once
// A report rendered page by page under a progress the person can stop, then previewed: what
// the report windows share.

#include "db/Progress.h"
#include "report/BandedReport.h"
#include "report/Page.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace orbalt::accounts {

using PreviewCall = std::function<void(report::Document, QString const& title, Qt::LayoutDirection)>;
using ProgressMaker = std::function<std::unique_ptr<db::Progress>()>;

// Renders `layout` with each page a step of a progress from `progress`; a stop drops the pages
// made so far, and an empty report shows nothing.
void previewWatched(report::BandedReport& layout, QString const& title, ProgressMaker const& progress, PreviewCall const& preview);

// The progress dialog over `parent`: the windows' own.
ProgressMaker progressDialogOver(QWidget* parent);

} // namespace orbalt::accounts
