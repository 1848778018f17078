#pragma once

#include "core/PaymentKinds.h"

#include <QString>
#include <QVariantMap>
#include <vector>

class Database;

// One row of the payment methods ("Fizetési módok").
struct PaymentMethod {
    int key = 0;
    QString code; // its first letter is the method's key in the payment window
    QString name;
    PaymentKind kind = PaymentKind::Other;
    bool drawer = false; // its money goes into the drawer and the cash book
    bool change = false; // more may be handed over; the change is given in forints
    bool active = true;

    QChar hotKey() const { return code.isEmpty() ? QChar() : code.at(0).toUpper(); }
};

// The methods by key; with activeOnly the inactive ones are left out.
std::vector<PaymentMethod> LoadPaymentMethods(Database& db, bool activeOnly);
// The method with the key among methods; null when there is none.
const PaymentMethod* FindMethod(const std::vector<PaymentMethod>& methods, int key);
// The first active method of the kind; null when there is none.
const PaymentMethod* FirstOfKind(const std::vector<PaymentMethod>& methods, PaymentKind kind);

// The row the edit window writes, from what it shows: the kind as its code;
// change is kept only for a cash kind (no change is given from a card).
QVariantMap PaymentMethodValues(const QString& code, const QString& name, PaymentKind kind,
                                bool drawer, bool change, bool active);
// Why the row cannot be written, in Hungarian; empty when it can: a code and
// a name are required, and no two active methods may share the first letter
// of their codes (it is their key in the payment window). key: the edited
// method, -1 for a new one.
QString PaymentMethodRefusal(Database& db, const QVariantMap& values, int key);
