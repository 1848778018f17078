#pragma once

#include <QString>

struct AppContext;

// The receipt width settings that every plain-text layout shares, derived from
// the paper width of printer 1.
struct ReceiptWidthSettings {
    int offset = -2;                         // width - 42
    QString columnGap = QStringLiteral(" "); // max(0, width - 39) blanks
    bool narrow = false;                     // a 24-character printer
};

ReceiptWidthSettings ComputeReceiptWidth(int paperWidth);

// At program start: takes the settings from printer 1 into app.beall. Without
// printer 1 it says so and keeps the values of a 40-character printer.
void ApplyReceiptWidth(AppContext& app);
