#pragma once

#include <QDate>
#include <QString>

struct AppContext;
class QWidget;

// What the slices are: the item categories, or the payment methods.
enum class RevenueAspect { Category, Method };

// "Árbevétel megoszlása kategóriánként" (and "... fizetési módok szerint"):
// asks a period (a month before today to today) and shows the pie chart
// "Bevételek megoszlása".
void OpenRevenueChart(AppContext& app, QWidget* parent = nullptr,
                      RevenueAspect aspect = RevenueAspect::Category);
void ShowRevenueChart(AppContext& app, const QDate& from, const QDate& to,
                      QWidget* parent = nullptr, RevenueAspect aspect = RevenueAspect::Category);

// Saves the chart widget's picture by the file's type: ".pdf" an A4 page
// (landscape) that the chart fills, under the heading, with labels and legend
// in print sizes; ".png" or ".bmp" the window's picture. False when the file
// cannot be written.
bool SaveChartPicture(QWidget* chart, const QString& path, const QString& heading = {});
