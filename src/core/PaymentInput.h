#pragma once

#include "core/Money.h"

#include <QMetaType>
#include <QString>
#include <optional>
#include <vector>

// What the guest hands over on one payment method.
struct TenderPart {
    int method = 0; // fizetesimod
    // Forints handed over; none: this method takes the rest of the bill (and
    // the tip). At most one part takes the rest.
    std::optional<Forint> amount;
    // A euro method: the euros handed over, converted at the day's rate;
    // none with no amount: the rest, in forints.
    std::optional<double> euros;
};

// The payment of one bill as the payment window or a device sends it.
struct PaymentInput {
    // Empty: the whole on the first cash (HUF) method.
    std::vector<TenderPart> parts;
    Forint tip; // "borravaló", apart from the bill
    // The method the tip is paid with; 0: the part that takes the rest, else
    // the last part.
    int tipMethod = 0;
};

Q_DECLARE_METATYPE(PaymentInput)

// What the payment window is opened with.
struct PaymentQuestion {
    QString tableName;
    Forint due; // the bill total
};
