// The module zelmoone-piechart: the pie chart view on Qt Charts (see
// PieChartModule.h). It uses only Qt, so it needs nothing of the program.
#include "reports/piechart/PieChartModule.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QPieLegendMarker>
#include <QPieSeries>
#include <QPieSlice>

namespace {

// The chart drawn anew for a page: the same slices, colours and legend, laid
// out for the page's size with fonts readable on paper.
void RenderChartPage(QChartView* view, QPainter& painter, const QString& heading) {
    // Slice labels and the legend use 14 points so they stay readable on paper; the heading uses
    // 16-point bold in the same family.
    QFont font = view->font();
    font.setPointSize(14);
    // The chart is added to this local scene, which owns it and deletes it on return, so the
    // view's own chart is never touched.
    QGraphicsScene scene;
    auto* chart = new QChart;
    scene.addItem(chart);
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* series = new QPieSeries;
    series->setPieSize(0.75);
    chart->addSeries(series);
    QStringList legend;
    // The slices of every pie series in the view are copied into this one series, keeping label,
    // value and brush. The legend texts are collected in the same order.
    for (QAbstractSeries* s : view->chart()->series()) {
        auto* pie = qobject_cast<QPieSeries*>(s);
        if (!pie)
            continue;
        for (QPieSlice* from : pie->slices()) {
            QPieSlice* to = series->append(from->label(), from->value());
            to->setBrush(from->brush());
            to->setLabelVisible(true);
            to->setLabelFont(font);
        }
        for (QLegendMarker* m : view->chart()->legend()->markers(pie))
            legend << m->label();
    }
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setFont(font);
    const auto markers = chart->legend()->markers(series);
    // Legend texts are matched by position. Markers beyond the collected texts keep their slice
    // labels.
    for (int i = 0; i < markers.size() && i < legend.size(); ++i)
        markers[i]->setLabel(legend[i]);
    QRectF page = painter.viewport();
    // The heading is centred and wrapped at the top, and the chart area starts 8 units below its
    // last line.
    if (!heading.isEmpty()) {
        painter.setFont(QFont(font.family(), 16, QFont::Bold));
        QRectF used;
        painter.drawText(page, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, heading, &used);
        page.setTop(used.bottom() + 8);
    }
    chart->setGeometry(QRectF(QPointF(0, 0), page.size()));
    scene.setSceneRect(chart->geometry());
    scene.render(&painter, page, scene.sceneRect());
}

} // namespace

// Exported with C linkage so the module's loader can find it by the name in kMakePieChartView.
// Each slice's label goes on the chart and its legend text into the legend.
extern "C" Q_DECL_EXPORT QWidget* zo_make_pie_chart_view(const QList<PieSliceText>& slices,
                                                         QWidget* parent) {
    auto* series = new QPieSeries;
    for (const PieSliceText& s : slices) {
        QPieSlice* slice = series->append(s.label, s.value);
        slice->setLabelVisible(true);
        slice->setLabel(s.label);
    }
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    const auto markers = chart->legend()->markers(series);
    // Markers follow the order in which the slices were appended, so index i belongs to slices[i].
    for (int i = 0; i < markers.size() && i < slices.size(); ++i)
        markers[i]->setLabel(slices[i].legend);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QStringLiteral("Chart1"));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

extern "C" Q_DECL_EXPORT bool zo_render_pie_chart_page(QWidget* view, QPainter& painter,
                                                       const QString& heading) {
    // Any widget that is not a QChartView gives a null pointer here and so a false result.
    auto* chart = qobject_cast<QChartView*>(view);
    if (!chart)
        return false;
    RenderChartPage(chart, painter, heading);
    return true;
}
