#pragma once

#include "core/BandReport.h"
#include "reports/ReportData.h"

#include <QString>
#include <QStringList>

struct AppContext;

// The owner's reports, each in three forms: the 80 mm and the 60 mm report
// and a text list for the receipt printer. They are named by their report
// identifiers: qrNyomKlt, qrMinKlt, qrAlapanyagFogy, qrBekerules, qrEgyAsztal,
// qrEgyAsztal2, qrForgPincer, qrForgPincerMost, qrForgKatMost, qrForgKatMost2,
// qrAdosFizet.
QStringList CatalogueReportNames();

// qrForgPincerMost sums the turnover, the discounts or the service charges
// of each waiter.
enum class WaiterSums { Turnover, Discounts, ServiceCharges };

// The parameters a report asks for (kind only).
ReportParams::Kind CatalogueParamKind(const QString& name);

// One form of a report over the current data. Engine errors throw DbError;
// an unknown name throws std::invalid_argument.
RenderedReport RenderCatalogueReport(AppContext& app, const QString& name, const ReportParams& p,
                                     bool narrow, WaiterSums sums = WaiterSums::Turnover);
QStringList CatalogueReportText(AppContext& app, const QString& name, const ReportParams& p,
                                WaiterSums sums = WaiterSums::Turnover);

// The common report procedure: asks the parameters (cancel stops), then
// prints the form the settings choose (keskenyblokk: 60 mm, else
// csiliviliblokk: 80 mm, else the text list on printer 1 in the preview).
// Engine errors and an unknown name are shown. The rights check belongs to the caller. Once the
// open shift is closed, qrForgPincerMost, qrForgKatMost and qrForgKatMost2
// print the period list by waiter, category or item of the open day.
void RunCatalogueReport(AppContext& app, const QString& name,
                        WaiterSums sums = WaiterSums::Turnover);
