/*
 * Maps each payment kind to the fixed code the store keeps and to a Hungarian display name through
 * one table, and fills an empty payment-method table with defaults. Lookups go both ways through
 * kKinds, so a new kind needs one new row there.
 */
#include "core/PaymentKinds.h"

#include "core/Database.h"

namespace {

struct KindDef {
    PaymentKind kind;
    const char* code;
    const char* name;
};

constexpr KindDef kKinds[] = {
    {PaymentKind::CashHuf, "KESZPENZHUF", "készpénz HUF"},
    {PaymentKind::CashEur, "KESZPENZEUR", "készpénz EUR"},
    {PaymentKind::BankCard, "BANKKARTYA", "bankkártya"},
    {PaymentKind::SzepCard, "SZEPKARTYA", "SZÉP kártya"},
    {PaymentKind::Voucher, "VOUCHER", "utalvány"},
    {PaymentKind::Transfer, "ATUTALAS", "átutalás"},
    {PaymentKind::Other, "EGYEB", "egyéb"},
    {PaymentKind::Credit, "HITEL", "hitelre"},
    {PaymentKind::Room, "SZOBAHITEL", "szobára"},
    {PaymentKind::Rounding, "KEREKITES", "kerekítés"},
};

const KindDef& Def(PaymentKind kind) {
    for (const KindDef& d : kKinds)
        if (d.kind == kind)
            return d;
    // A value that matches no row gets the first row, cash in forints.
    return kKinds[0];
}

} // namespace

QString PaymentKindCode(PaymentKind kind) {
    return QString::fromLatin1(Def(kind).code);
}

std::optional<PaymentKind> PaymentKindOfCode(const QString& code) {
    // Surrounding spaces are ignored, but the case must match exactly: "keszpenzhuf" finds
    // nothing.
    for (const KindDef& d : kKinds)
        if (code.trimmed() == QLatin1String(d.code))
            return d.kind;
    return std::nullopt;
}

QString PaymentKindName(PaymentKind kind) {
    return QString::fromUtf8(Def(kind).name);
}

const QList<PaymentKind>& MethodKinds() {
    static const QList<PaymentKind> kinds = {
        PaymentKind::CashHuf, PaymentKind::CashEur,  PaymentKind::BankCard, PaymentKind::SzepCard,
        PaymentKind::Voucher, PaymentKind::Transfer, PaymentKind::Other};
    return kinds;
}

void SeedPaymentMethods(Database& db) {
    // Seeding runs only on an empty table, so existing rows, edited ones included, are left alone.
    if (db.value(QStringLiteral("SELECT COUNT(*) FROM fizetesimod;")).toInt() > 0)
        return;
    struct Seed {
        const char* code;
        const char* name;
        PaymentKind kind;
        const char* drawer;
        const char* change;
    };
    static const Seed seeds[] = {
        {"K", "Készpénz", PaymentKind::CashHuf, "I", "I"},
        {"B", "Bankkártya", PaymentKind::BankCard, "N", "N"},
        {"S", "SZÉP kártya", PaymentKind::SzepCard, "N", "N"},
        {"U", "Utalvány", PaymentKind::Voucher, "N", "N"},
        {"E", "Euró", PaymentKind::CashEur, "I", "I"},
        {"A", "Átutalás", PaymentKind::Transfer, "N", "N"},
    };
    int key = 0;
    for (const Seed& s : seeds)
        db.exec(QStringLiteral("INSERT INTO fizetesimod (fizetesimod, fizetesimod_kod, "
                               "fizetesimod_nev, fajta, kasszaba, visszajar, aktiv) "
                               "VALUES (?, ?, ?, ?, ?, ?, 'I');"),
                {++key, QString::fromUtf8(s.code), QString::fromUtf8(s.name),
                 PaymentKindCode(s.kind), QString::fromLatin1(s.drawer),
                 QString::fromLatin1(s.change)});
}
