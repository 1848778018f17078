#pragma once

#include <QString>

// Paying in cash: forint amounts are paid rounded to 0 or 5 (1 and 2 go
// down, 3 and 4 up to 5, 6 and 7 down to 5, 8 and 9 up to 10).
double CashRounded(double amount);
// The change to give back for a bill of due when received was handed over:
// received less the rounded due; negative when too little was given.
double ChangeToGive(double due, double received);
// The prompt of "Kapott összeg": the amount due (and its cash form when that
// differs) over the question.
QString ReceivedAmountPrompt(double due);
