#pragma once
// "Search for Account": the word is looked up in the field that orders the chart; choosing
// the field orders the chart by it.

#include "ui/SearchWindow.h"

namespace orbalt::accounts {

class TAccF;

class TAccSearchF : public ui::SearchWindow {
    Q_OBJECT
public:
    explicit TAccSearchF(TAccF& chart);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TAccF& m_chart;
};

} // namespace orbalt::accounts
