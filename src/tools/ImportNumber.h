#pragma once

#include <QString>
#include <optional>

// A number of an import file, read strictly in the workstation's format (the
// default QLocale): an optional minus, digits that may be grouped by three
// with the workstation's group separator or a blank, and one decimal
// separator — the workstation's own, or "." where "." separates no groups.
// Nothing else: no exponent, no plus, no formula, no letters.
struct ImportNumber {
    std::optional<double> value; // set when the text is such a number within the limits
    QString problem;             // otherwise why not, in Hungarian
};

// Reads `text` (blanks around it ignored; it must not be empty). `whole`
// allows no fraction; the value must lie between 0 and `maximum`.
ImportNumber ReadImportNumber(const QString& text, bool whole, double maximum);
