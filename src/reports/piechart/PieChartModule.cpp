// The module zelmoone-piechart: the pie chart view on Qt Charts (see
// PieChartModule.h). It uses only Qt, so it needs nothing of the program.
#include "reports/piechart/PieChartModule.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QPieLegendMarker>
#include <QPieSeries>
#include <QPieSlice>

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
    for (int i = 0; i < markers.size() && i < slices.size(); ++i)
        markers[i]->setLabel(slices[i].legend);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QStringLiteral("Chart1"));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}
