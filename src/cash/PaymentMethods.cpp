/*
 * Reads the payment method table into PaymentMethod values, finds methods in the loaded list by
 * key or by kind, builds the row the edit window writes, and checks that row before it is written.
 * LoadPaymentMethods turns the stored "I"/"N" flags and kind codes into typed fields. FindMethod
 * and FirstOfKind return pointers into the vector they are given, so those pointers stay valid
 * only while that vector lives unchanged. PaymentMethodRefusal loads the active methods again to
 * compare hot-key letters.
 */
#include "cash/PaymentMethods.h"

#include "core/Database.h"
#include "core/RowReader.h"
#include "core/Values.h"

#include <QSqlQuery>

namespace {

// Only the two cash kinds can give change; both the loaded and the written change flag are forced
// off for every other kind.
bool IsCashKind(PaymentKind kind) {
    return kind == PaymentKind::CashHuf || kind == PaymentKind::CashEur;
}

} // namespace

std::vector<PaymentMethod> LoadPaymentMethods(Database& db, bool activeOnly) {
    std::vector<PaymentMethod> out;
    // Read at every settlement: prepared once per connection.
    CachedQuery q = db.execCached(
        QStringLiteral("SELECT fizetesimod, fizetesimod_kod, fizetesimod_nev, fajta, kasszaba, "
                       "visszajar, aktiv FROM fizetesimod ORDER BY fizetesimod;"));
    const RowReader field(q.query());
    while (q.next()) {
        PaymentMethod m;
        m.key = VarInt(field["fizetesimod"]);
        m.code = VarStr(field["fizetesimod_kod"]).trimmed();
        m.name = VarStr(field["fizetesimod_nev"]).trimmed();
        // A kind code that PaymentKindOfCode does not recognise, an empty one included, reads as
        // Other.
        m.kind = PaymentKindOfCode(VarStr(field["fajta"])).value_or(PaymentKind::Other);
        // Drawer and change need exactly "I"; any other stored value, null included, reads as
        // false.
        m.drawer = VarStr(field["kasszaba"]) == QLatin1String("I");
        m.change = IsCashKind(m.kind) && VarStr(field["visszajar"]) == QLatin1String("I");
        // Active is the reverse rule: only an exact "N" makes a method inactive, so an empty or
        // unexpected value counts as active.
        m.active = VarStr(field["aktiv"]) != QLatin1String("N");
        // The SQL order is kept, so the list is sorted by key whether or not inactive rows are
        // dropped.
        if (!activeOnly || m.active)
            out.push_back(m);
    }
    return out;
}

// Linear search that ignores the active flag; it returns the first method with the key, or null.
const PaymentMethod* FindMethod(const std::vector<PaymentMethod>& methods, int key) {
    for (const PaymentMethod& m : methods)
        if (m.key == key)
            return &m;
    return nullptr;
}

// Unlike FindMethod, inactive methods are skipped; with a list from LoadPaymentMethods the lowest
// key of the kind wins.
const PaymentMethod* FirstOfKind(const std::vector<PaymentMethod>& methods, PaymentKind kind) {
    for (const PaymentMethod& m : methods)
        if (m.active && m.kind == kind)
            return &m;
    return nullptr;
}

QVariantMap PaymentMethodValues(const QString& code, const QString& name, PaymentKind kind,
                                bool drawer, bool change, bool active) {
    // Writes the flags in the same "I"/"N" form that LoadPaymentMethods reads back.
    auto flag = [](bool b) { return b ? QStringLiteral("I") : QStringLiteral("N"); };
    // The code is stored trimmed and upper-cased, so its first letter already matches the
    // upper-cased hotKey().
    return {{QStringLiteral("fizetesimod_kod"), code.trimmed().toUpper()},
            {QStringLiteral("fizetesimod_nev"), name.trimmed()},
            {QStringLiteral("fajta"), PaymentKindCode(kind)},
            {QStringLiteral("kasszaba"), flag(drawer)},
            {QStringLiteral("visszajar"), flag(change && IsCashKind(kind))},
            {QStringLiteral("aktiv"), flag(active)}};
}

// The checks run in order, and the first failing one gives the message: missing code, missing
// name, then the letter clash.
QString PaymentMethodRefusal(Database& db, const QVariantMap& values, int key) {
    const QString code = values.value(QStringLiteral("fizetesimod_kod")).toString().trimmed();
    if (code.isEmpty())
        return QStringLiteral("Adja meg a fizetési mód kódját.");
    if (values.value(QStringLiteral("fizetesimod_nev")).toString().trimmed().isEmpty())
        return QStringLiteral("Adja meg a fizetési mód nevét.");
    // An inactive method has no key in the payment window, so its letter is not checked.
    if (values.value(QStringLiteral("aktiv")).toString() == QLatin1String("N"))
        return {};
    // The code is non-empty here, so at(0) exists; upper-casing makes "k" and "K" collide.
    const QChar letter = code.at(0).toUpper();
    // Skipping m.key == key lets an edited method keep its own letter.
    for (const PaymentMethod& m : LoadPaymentMethods(db, true))
        if (m.key != key && m.hotKey() == letter)
            return QStringLiteral("A(z) „%1” betűt már a(z) %2 fizetési mód használja; a kód "
                                  "első betűje a fizetési mód billentyűje.")
                .arg(letter, m.name);
    return {};
}
