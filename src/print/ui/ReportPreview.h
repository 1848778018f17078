#pragma once

#include "core/BandReport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
struct AppContext;

// The preview of a band report ("Nyomtatási kép"): the pages as they will
// print, a printer choice, "Nyomtat" (closes with OK), "PDF mentése" and
// "Bezár" (also Esc). Keeps its place in section "frm_NyomtatKep2".
class ReportPreviewWindow : public QDialog {
    Q_OBJECT
public:
    ReportPreviewWindow(const AppContext* app, const RenderedReport& report,
                        const QString& printerName, QWidget* parent = nullptr);

    QString printerName() const;
    // Writes the report as a PDF file; says so when it cannot.
    bool savePdf(const QString& path);

private:
    void askAndSavePdf();
    void renderPages();

    const AppContext* app_;
    RenderedReport report_;
    QWidget* pages_;
    QScrollArea* scroll_;
    QComboBox* printers_;
};

bool ShowReportPreviewWindow(QWidget* parent, const AppContext* app, const RenderedReport& report,
                             QString& printerName);
