#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Database;

// What a payment method is, whatever the owner calls it. The store keeps the
// code ("KESZPENZHUF" ...), which the data supply to the tax authority uses
// as it is. Credit, room and rounding are no methods of the master list;
// their tender rows carry these kinds with no method.
enum class PaymentKind {
    CashHuf,
    CashEur,
    BankCard,
    SzepCard,
    Voucher,
    Transfer,
    Other,
    Credit,   // "Hitelre": a customer's debt
    Room,     // "Szobára": a room's account
    Rounding, // the 0/5 forint cash rounding of a bill
};

QString PaymentKindCode(PaymentKind kind);
// The kind of a stored code; none for an unknown one.
std::optional<PaymentKind> PaymentKindOfCode(const QString& code);
// "készpénz HUF", "bankkártya" ...: how the lists and the edit window name it.
QString PaymentKindName(PaymentKind kind);
// The kinds a method of the master list may have, in the order the edit
// window offers them.
const QList<PaymentKind>& MethodKinds();

// Writes the default payment methods when the table has none: Készpénz,
// Bankkártya, SZÉP kártya, Utalvány, Euró, Átutalás.
void SeedPaymentMethods(Database& db);
