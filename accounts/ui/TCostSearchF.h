#pragma once
// "Search for Cost Centers": the word is looked up in the field that orders the centres;
// a partial search matches the beginning of the field with its case.

#include "ui/SearchWindow.h"

namespace orbalt::accounts {

class TCostF;

class TCostSearchF : public ui::SearchWindow {
    Q_OBJECT
public:
    explicit TCostSearchF(TCostF& costs);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TCostF& m_costs;
};

} // namespace orbalt::accounts
