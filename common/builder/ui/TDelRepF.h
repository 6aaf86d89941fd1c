#pragma once
// The delete window: the reports of the register and of the report folder's "*.sql" files,
// "Delete Report" and "Close".

#include "builder/ReportFiles.h"

#include "ui/Localized.h"

#include <functional>

class QListWidget;
class QPushButton;

namespace orbalt::builder {

class TDelRepF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    // `registered`: the register's names (reports saved on other workstations have no file here).
    TDelRepF(ReportFolder folder, std::function<QStringList()> registered, QWidget* parent = nullptr);
    QListWidget* list() const { return m_list; }
    QPushButton* deleteButton() const { return m_delete; }
    // Lists the folder again.
    void refresh();

signals:
    // The chosen report's name; the builder removes its record, files and menu item.
    void deleteRequested(QString const& name);

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;

private:
    ReportFolder m_folder;
    std::function<QStringList()> m_registered;
    QListWidget* m_list;
    QPushButton* m_delete;
    QPushButton* m_close;
};

} // namespace orbalt::builder
