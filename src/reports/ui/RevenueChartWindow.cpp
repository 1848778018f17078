/*
 * Reads how a period's revenue splits, by payment method or by item category, and shows it as a
 * pie chart in a modal dialog with print, save and close buttons. OpenRevenueChart asks for the
 * period and hands it to ShowRevenueChart, which reads the slices, resolves the chart factory from
 * the separately loaded pie chart module and runs the dialog. The dialog draws only the positive
 * slices and keeps the period label, which becomes the heading of a saved PDF page.
 * SaveChartPicture picks the output by file suffix: a PDF page drawn by the module's page
 * renderer, or by scaling the widget when that renderer is missing or declines, or else a bitmap
 * grab of the widget.
 */
#include "reports/ui/RevenueChartWindow.h"

#include "core/AppContext.h"
#include "core/DaySummary.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/ModuleLoader.h"
#include "core/OutputTarget.h"
#include "core/ui/WindowPlace.h"
#include "reports/RevenueShare.h"
#include "reports/piechart/PieChartModule.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Decodes a UTF-8 literal, so the accented text of labels and messages comes through intact.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

constexpr char kPieChartModule[] = "zelmoone-piechart";

// The chart dialog. app_ supplies error boxes and the settings file, period_ holds the text that
// heads a saved page, and view_ is the module-made chart that both printing and saving render.
class Tfrm_chMegoszlas : public QDialog {
public:
    Tfrm_chMegoszlas(AppContext& app, const std::vector<RevenueSlice>& slices,
                     const QString& period, MakePieChartViewFn make, QWidget* parent,
                     const QString& title)
        : QDialog(parent), app_(app) {
        setObjectName(lit("frm_chMegoszlas"));
        setWindowTitle(title);

        // The total handed to RevenueLegendText counts only positive amounts: slices of 300, 100
        // and -50 give 400, and the -50 slice is neither drawn nor subtracted.
        double whole = 0;
        for (const RevenueSlice& s : slices)
            whole += std::max(0.0, s.amount);
        QList<PieSliceText> pie;
        for (const RevenueSlice& s : slices) {
            // A category that lost money has no slice to show.
            if (s.amount > 0)
                pie.append({s.category, RevenueLegendText(s, whole), s.amount});
        }
        // The period, and whether the open day's settled lines are in it; a
        // saved page carries the same line.
        period_ = new QLabel(period, this);
        period_->setObjectName(lit("lblIdoszak"));
        period_->setWordWrap(true);
        // The factory comes from the pie chart module and builds the view with this dialog as its
        // parent; the caller checks beforehand that it is not null.
        view_ = make(pie, this);

        auto* print = new QPushButton(lit("Nyomtat"), this);
        print->setObjectName(lit("btnNyomtat"));
        auto* save = new QPushButton(lit("Mentés"), this);
        save->setObjectName(lit("btnMentes"));
        auto* close = new QPushButton(lit("Bezár"), this);
        close->setObjectName(lit("btnBezar"));
        // With auto-default off, pressing Enter in the dialog does not click Print or Save.
        for (QPushButton* b : {print, save, close})
            b->setAutoDefault(false);
        connect(print, &QPushButton::clicked, this, [this] { printChart(); });
        connect(save, &QPushButton::clicked, this, [this] { askAndSave(); });
        connect(close, &QPushButton::clicked, this, &QDialog::reject);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(print);
        buttons->addWidget(save);
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(period_);
        layout->addWidget(view_, 1);
        layout->addLayout(buttons);
        resize(720, 520);
        // The object name set at the top is the key passed to KeepWindowPlace together with the
        // settings file.
        KeepWindowPlace(this, app_.paths.settingsFile, objectName(), PlaceKind::Corner);
    }

private:
    // Prints straight to the system default printer, with no printer dialog. A null printer info
    // means no printer is installed, and a failed begin is reported with the printer's name.
    void printChart() {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            app_.ui.ErrorBox(lit("Nincs telepített nyomtató."));
            return;
        }
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(windowTitle());
        QPainter painter;
        if (!painter.begin(&printer)) {
            app_.ui.ErrorBox(lit("A(z) „%1” nyomtató nem indítható.").arg(info.printerName()));
            return;
        }
        view_->render(&painter);
        painter.end();
    }

    // The file dialog's own overwrite question is turned off; ConfirmOutputTarget is asked about
    // the final name instead, after the suffix has been added.
    void askAndSave() {
        QString filter;
        const QString path = QFileDialog::getSaveFileName(
            this, lit("Mentés"), QString(),
            lit("Bitmap file-ok (*.bmp);;PNG képek (*.png);;PDF file-ok (*.pdf)"), &filter,
            QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty())
            return;
        QString file = path;
        // A name typed without a suffix takes one from the chosen filter: "report" under the PNG
        // filter becomes "report.png", and any filter not recognised gives ".bmp".
        if (QFileInfo(file).suffix().isEmpty())
            file += filter.contains(lit("*.png"))   ? lit(".png")
                    : filter.contains(lit("*.pdf")) ? lit(".pdf")
                                                    : lit(".bmp");
        if (!ConfirmOutputTarget(app_, file))
            return;
        // The period label's text becomes the heading of a PDF page.
        if (!SaveChartPicture(view_, file, period_->text()))
            app_.ui.ErrorBox(lit("A file nem írható:\r\n") + file);
    }

    AppContext& app_;
    QLabel* period_;
    QWidget* view_;
};

} // namespace

namespace {

// Resolved once, on the first call, and kept in a function-local static; a module that fails to
// load leaves it null for the rest of the run, and ShowRevenueChart refuses to open the window
// then.
MakePieChartViewFn PieChartMaker() {
    static const auto make =
        reinterpret_cast<MakePieChartViewFn>(ModuleFunction(kPieChartModule, kMakePieChartView));
    return make;
}

// Resolved once, like the factory. A null renderer is allowed: SaveChartPicture then draws the
// widget itself.
RenderPieChartPageFn PieChartPageRenderer() {
    static const auto render = reinterpret_cast<RenderPieChartPageFn>(
        ModuleFunction(kPieChartModule, kRenderPieChartPage));
    return render;
}

} // namespace

// The suffix is compared in lower case, so ".PDF" makes a PDF too. Every suffix other than pdf and
// png is saved as BMP data, so "chart.jpg" holds a bitmap.
bool SaveChartPicture(QWidget* chart, const QString& path, const QString& heading) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(path);
        pdf.setTitle(lit("Bevételek megoszlása"));
        // Screen units: the chart is laid out on the page as on a window of
        // the page's size, so the fonts keep their point sizes.
        pdf.setResolution(96);
        // The margins are 15 in QPageLayout's default unit, points.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(15, 15, 15, 15)));
        QPainter painter;
        if (!painter.begin(&pdf))
            return false;
        painter.setRenderHint(QPainter::Antialiasing);
        const RenderPieChartPageFn render = PieChartPageRenderer();
        // Fallback when there is no renderer or it returns false: the widget's own rectangle is
        // mapped onto the whole page viewport, so the widget's picture is stretched to fill the
        // page and no heading is drawn.
        if (!render || !render(chart, painter, heading)) {
            const QRect page = painter.viewport();
            painter.setWindow(chart->rect());
            painter.setViewport(page);
            chart->render(&painter);
        }
        // The result of end() is returned, so a failure to finish writing the PDF shows up as
        // false.
        return painter.end();
    }
    // grab() gives the widget's picture at its on-screen size.
    return chart->grab().save(path, suffix == QLatin1String("png") ? "PNG" : "BMP");
}

// Payment method slices come with a separate query for the open day in the period; category slices
// return the open day through the out parameter. A database error is shown and no window opens.
void ShowRevenueChart(AppContext& app, const QDate& from, const QDate& to, QWidget* parent,
                      RevenueAspect aspect) {
    std::vector<RevenueSlice> slices;
    QDate open;
    try {
        if (aspect == RevenueAspect::Method) {
            slices = RevenueByMethod(app.db, from, to);
            open = OpenDayInPeriod(app.db, from, to);
        } else {
            slices = RevenueByCategory(app.db, from, to, TurnoverSource::Summaries, &open);
        }
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return;
    }
    // The module is checked only after the data has been read, so a database error is reported
    // ahead of a missing module.
    const MakePieChartViewFn make = PieChartMaker();
    if (!make) {
        app.ui.ErrorBox(lit("A diagram modulja (%1) nem tölthető be, a program telepítése "
                            "hiányos.")
                            .arg(lit(kPieChartModule)));
        return;
    }
    // The dialog lives on the stack and exec() keeps it modal until it is closed; the title
    // depends on the aspect.
    Tfrm_chMegoszlas w(app, slices, RevenuePeriodNote(from, to, open), make, parent,
                       aspect == RevenueAspect::Method
                           ? lit("Bevételek megoszlása fizetési módok szerint")
                           : lit("Bevételek megoszlása"));
    w.exec();
}

// The default period runs from a month before today to today. addMonths clamps the day, so 31
// March gives the last day of February. Cancelling the question shows nothing.
void OpenRevenueChart(AppContext& app, QWidget* parent, RevenueAspect aspect) {
    QDate to = app.clock.today();
    QDate from = to.addMonths(-1);
    if (!app.ui.AskPeriod(from, to))
        return;
    ShowRevenueChart(app, from, to, parent, aspect);
}
