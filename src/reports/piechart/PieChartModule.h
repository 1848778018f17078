#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QPainter;
class QWidget;

// The pie chart of "Bevételek megoszlása" lives in a module of its own
// (zelmoone-piechart, built from PieChartModule.cpp), opened on first use:
// Qt Charts and the OpenGL libraries it pulls in are then loaded only when the
// owner opens the chart, not at every start of the till.

// One slice: its label on the chart and in the legend, and its value.
struct PieSliceText {
    QString label;
    QString legend;
    double value = 0;
};

// The module's functions: a chart view named "Chart1"
// with the slices and the legend on the right, child of parent.
using MakePieChartViewFn = QWidget* (*)(const QList<PieSliceText>& slices, QWidget* parent);
inline constexpr char kMakePieChartView[] = "zo_make_pie_chart_view";

// And the chart of such a view drawn anew for a page (the heading above it);
// false when the widget is no chart view of the module.
using RenderPieChartPageFn = bool (*)(QWidget* view, QPainter& painter, const QString& heading);
inline constexpr char kRenderPieChartPage[] = "zo_render_pie_chart_page";
