/*
 * Cash rounding of forint amounts to the nearest multiple of five, the change it leaves, and the
 * prompt that shows both amounts.
 */
#include "core/CashChange.h"

#include "core/Format.h"

#include <cmath>

double CashRounded(double amount) {
    return std::round(amount / 5.0) * 5.0;
}

double ChangeToGive(double due, double received) {
    return received - CashRounded(due);
}

QString ReceivedAmountPrompt(double due) {
    QString text = QStringLiteral("Fizetendő: ") + FormatForint(due);
    // Example: a due of 1232 is 1230 in cash, so the prompt adds it; 1235 needs no second amount.
    if (CashRounded(due) != std::round(due))
        text +=
            QStringLiteral(" (készpénzben ") + FormatForint(CashRounded(due)) + QLatin1Char(')');
    return text + QStringLiteral("\nAdja meg a kapott összeget");
}
