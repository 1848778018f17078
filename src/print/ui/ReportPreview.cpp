/*
 * A modal preview of a rendered band report. Each page is painted into an image at a fixed screen
 * scale and shown as a framed label in a scroll area, with a printer combo box and buttons to
 * print, save a PDF or close. The dialog keeps its own copy of the report. "Nyomtat" only accepts,
 * and ShowReportPreviewWindow then hands the chosen printer name back to the caller. With a null
 * AppContext the window's place, font size and error messages are skipped.
 */
#include "print/ui/ReportPreview.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("frm_NyomtatKep2");
// The preview shows the paper somewhat larger than on a 96 dpi screen.
constexpr double kScreenDotsPerMm = 96 / 25.4 * 1.5;

QImage PageImage(const RenderedReport& report, int page) {
    // Page sizes are in millimetres: about 3.78 dots per mm times 1.5 gives about 5.67, so a page
    // 210 mm wide becomes about 1191 pixels.
    const QSize size(qRound(report.pageSize.width() * kScreenDotsPerMm),
                     qRound(report.pageSize.height() * kScreenDotsPerMm));
    QImage image(size, QImage::Format_RGB32);
    // The image's resolution is set to the same scale, so fonts sized in points are drawn at the
    // scale of the millimetre geometry.
    const int dotsPerMeter = qRound(kScreenDotsPerMm * 1000);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // White paper; the pixels of a new QImage are not initialised.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintReportPage(painter, report, page, kScreenDotsPerMm);
    return image;
}

} // namespace

ReportPreviewWindow::ReportPreviewWindow(const AppContext* app, const RenderedReport& report,
                                         const QString& printerName, QWidget* parent)
    : QDialog(parent), app_(app), report_(report) {
    setObjectName(kSection);
    // Restores and then keeps the window's rectangle under section kSection of the settings file.
    if (app_)
        KeepWindowPlace(this, app_->paths.settingsFile, kSection, PlaceKind::Rect);
    setWindowTitle(QStringLiteral("Nyomtatási kép - %1").arg(report.name));
    resize(520, 640);
    if (app_)
        ApplyFontSize(*app_, this);

    pages_ = new QWidget;
    pages_->setObjectName(QStringLiteral("pages"));
    auto* pagesLayout = new QVBoxLayout(pages_);
    pagesLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pagesLayout->setSpacing(12);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("scroll"));
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setWidget(pages_);
    scroll_->setWidgetResizable(true);
    // Every page is rendered once, here, into a pixmap; the copy in report_ is not changed later.
    renderPages();

    auto* printerLabel = new QLabel(QStringLiteral("Nyomtató:"), this);
    printers_ = new QComboBox(this);
    printers_->setObjectName(QStringLiteral("cbNyomtato"));
    printers_->addItems(QPrinterInfo::availablePrinterNames());
    // Preselects the given printer, or the system default when none is given; a name missing from
    // the list leaves the combo box on its first item.
    const QString preset = printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName;
    const int at = printers_->findText(preset);
    if (at >= 0)
        printers_->setCurrentIndex(at);
    printerLabel->setBuddy(printers_);

    auto* print = new QPushButton(QStringLiteral("Nyomtat"), this);
    print->setObjectName(QStringLiteral("btnNyomtat"));
    // With no printer available, printing is disabled and Enter does not press the button either.
    print->setEnabled(printers_->count() > 0);
    print->setDefault(print->isEnabled());
    auto* pdf = new QPushButton(QStringLiteral("PDF mentése"), this);
    pdf->setObjectName(QStringLiteral("btnPdf"));
    // PDF and Bezár are not auto-default, so giving them focus does not take the Enter key from
    // Nyomtat.
    pdf->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Bezár"), this);
    close->setObjectName(QStringLiteral("btnBezar"));
    close->setAutoDefault(false);
    // Printing only accepts; the caller reads printerName() after exec returns.
    connect(print, &QPushButton::clicked, this, &QDialog::accept);
    connect(pdf, &QPushButton::clicked, this, &ReportPreviewWindow::askAndSavePdf);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(printerLabel);
    bottom->addWidget(printers_, 1);
    bottom->addWidget(print);
    bottom->addWidget(pdf);
    bottom->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addWidget(scroll_, 1);
    v->addLayout(bottom);
    print->setFocus();
}

void ReportPreviewWindow::renderPages() {
    for (int i = 0; i < int(report_.pages.size()); ++i) {
        auto* page = new QLabel(pages_);
        page->setObjectName(QStringLiteral("page%1").arg(i + 1));
        page->setPixmap(QPixmap::fromImage(PageImage(report_, i)));
        page->setFrameStyle(QFrame::Box);
        pages_->layout()->addWidget(page);
    }
}

QString ReportPreviewWindow::printerName() const {
    return printers_->currentText();
}

void ReportPreviewWindow::askAndSavePdf() {
    // The save dialog opens in the user's documents folder, with the report's name as the file
    // name.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("PDF mentése"),
                                     QDir(folder).filePath(report_.name + QStringLiteral(".pdf")),
                                     QStringLiteral("PDF fájl (*.pdf)"));
    // An empty path means the user cancelled.
    if (!path.isEmpty())
        savePdf(path);
}

// A failure is shown only when there is an application context to show it; the return value tells
// the caller either way.
bool ReportPreviewWindow::savePdf(const QString& path) {
    if (WriteReportPdf(report_, path))
        return true;
    if (app_)
        app_->ui.ErrorBox(QStringLiteral("A PDF fájl nem írható:\r\n") +
                          QDir::toNativeSeparators(path));
    return false;
}

bool ShowReportPreviewWindow(QWidget* parent, const AppContext* app, const RenderedReport& report,
                             QString& printerName) {
    // exec blocks until the dialog closes; the printer name is written back only on OK, so on
    // cancel the caller's value is kept.
    ReportPreviewWindow w(app, report, printerName, parent);
    if (w.exec() != QDialog::Accepted)
        return false;
    printerName = w.printerName();
    return true;
}
