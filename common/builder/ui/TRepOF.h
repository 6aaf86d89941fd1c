/*
 * Declares the modal dialog that edits a ReportOptions value: callers fill it with setOptions()
 * and read it with options(). gridLinesBox() exposes the check box that retranslate() hides in a
 * right-to-left layout.
 */
#pragma once
// "Report Options": the printed report's title, date, grid lines and page orientation.

#include "builder/ReportFiles.h"

#include "ui/Localized.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orbalt::builder {

class TRepOF : public ui::LocalizedDialog {
    Q_OBJECT
public:
    explicit TRepOF(QWidget* parent = nullptr);
    ReportOptions options() const;
    void setOptions(ReportOptions const& options);
    QCheckBox* gridLinesBox() const { return m_gridLines; }

protected:
    void retranslate() override;

private:
    QLabel* m_titleLabel;
    QLineEdit* m_title;
    QCheckBox* m_date;
    QCheckBox* m_gridLines;
    QLabel* m_formatLabel;
    QComboBox* m_format;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace orbalt::builder
