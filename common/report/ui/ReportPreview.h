#pragma once
// The modal preview of a rendered report: pages, zoom, printing and saving as PDF.

#include "report/Page.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace orbalt::report {

// Prints pages through a printer as set up by the caller (or a print dialog); fromPage and
// toPage are 1-based and inclusive, 0 = all.
void printPages(std::vector<Page> const& pages, QPrinter& printer, int fromPage = 0, int toPage = 0);

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(Document document, QString const& title, Qt::LayoutDirection direction, QWidget* parent = nullptr);

    Document const& document() const { return m_document; }
    int currentPage() const { return m_page; }      // 1-based
    double zoom() const { return m_zoom; }          // 1.0 = paper size on screen
    QLabel* pageView() const { return m_view; }

    void showPage(int page);
    void setZoom(double zoom);
    void fitWidth();
    // Writes the pages as PDF; false (with a message box) when it cannot.
    bool savePdf(QString const& path);

public slots:
    void print();
    void savePdfAs();

private:
    void render();
    void updateControls();

    Document m_document;
    QString m_title;
    int m_page = 1;
    double m_zoom = 1.0;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QAction* m_first = nullptr;
    QAction* m_prior = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
};

// Shows the document in a modal preview; returns when the window closes. An empty document
// shows nothing.
void previewModal(Document document, QString const& title, Qt::LayoutDirection direction, QWidget* parent = nullptr);

} // namespace orbalt::report
