#pragma once

#include "core/BandReport.h"
#include "print/GuestBill.h"

struct AppContext;

// Gross sums of a bill per cash-register group and VAT rate, by group.
struct BillVatRow {
    QString csoport;
    double afakulcs = 0;
    double brutto = 0;
};
std::vector<BillVatRow> BillVatRows(const BillLines& bill);

// The net part of a gross amount at a VAT rate, rounded to a whole number
// (halves to even).
double NetOfGross(double brutto, double afakulcs);

// The bill as a report: 80 mm with the VAT lines and the cash-register
// barcodes (with BarcodeEnabled), or with keskenyblokk 60 mm with the net and
// VAT sums (with MutatAfa). Titled "Zelmo" and the bill number. The
// payment lines follow the total.
RenderedReport RenderBillReport(const AppContext& app, const BillLines& bill, int billNo,
                                const QString& tableName,
                                const std::vector<BillPaymentLine>& payment = {});

// Prints that report on printer 1: directly when its printer is installed,
// otherwise in the preview.
PrintResult PrintBillReport(AppContext& app, const BillLines& bill, int billNo,
                            const QString& tableName,
                            const std::vector<BillPaymentLine>& payment = {});
