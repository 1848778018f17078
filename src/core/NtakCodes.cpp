/*
 * Holds the fixed NTAK code tables in function-local statics, built on first use and shared
 * afterwards. The category and subcategory lookups, the unit and VAT checks, and the
 * payment-method mapping all read these tables. VatCode maps a stored percentage to its code
 * within a small tolerance. PaymentMethodCode maps a tender kind to its reported method, and the
 * credit method comes from the caller's setting.
 */
#include "core/NtakCodes.h"

#include <cmath>

namespace ntak {

namespace {

// Builds a QStringList from Latin-1 literals, which all the codes here are.
QStringList L(std::initializer_list<const char*> xs) {
    QStringList out;
    for (const char* x : xs)
        out << QString::fromLatin1(x);
    return out;
}

} // namespace

const std::vector<MainCategory>& MainCategories() {
    // The order of the entries is the order MainCategories reports. FindMainCategory returns
    // pointers into this static vector, so those pointers stay valid for the program's lifetime.
    static const std::vector<MainCategory> list = {
        {QStringLiteral("ETEL"), QStringLiteral("Étel"),
         L({"REGGELI", "SZENDVICS", "ELOETEL", "LEVES", "FOETEL", "KORET", "SAVANYUSAG_SALATA",
            "KOSTOLO", "PEKSUTEMENY", "DESSZERT", "SNACK", "FOETEL_KORETTEL", "ETELCSOMAG",
            "EGYEB"})},
        {QStringLiteral("ALKMENTESITAL_HELYBEN"),
         QStringLiteral("Alkoholmentes ital, helyben készített"),
         L({"VIZ", "LIMONADE_SZORP_FACSART", "ALKOHOLMENTES_KOKTEL", "TEA_FORROCSOKOLADE",
            "ITALCSOMAG", "KAVE"})},
        {QStringLiteral("ALKMENTESITAL_NEM_HELYBEN"),
         QStringLiteral("Alkoholmentes ital, nem helyben készített"),
         L({"VIZ", "ROSTOS_UDITO", "SZENSAVAS_UDITO", "SZENSAVMENTES_UDITO", "ITALCSOMAG"})},
        {QStringLiteral("ALKOHOLOSITAL"), QStringLiteral("Alkoholos ital"),
         L({"KOKTEL", "LIKOR", "PARLAT", "SOR", "BOR", "PEZSGO", "ITALCSOMAG"})},
        {QStringLiteral("EGYEB"), QStringLiteral("Egyéb"),
         L({"EGYEB", "SZERVIZDIJ", "BORRAVALO", "KISZALLITASI_DIJ", "NEM_VENDEGLATAS",
            "KORNYEZETBARAT_CSOMAGOLAS", "MUANYAG_CSOMAGOLAS", "KEDVEZMENY"})},
    };
    return list;
}

const MainCategory* FindMainCategory(const QString& code) {
    // A linear scan over five entries; an unknown code gives nullptr.
    for (const MainCategory& m : MainCategories())
        if (m.code == code)
            return &m;
    return nullptr;
}

bool IsValidPair(const QString& mainCategory, const QString& subCategory) {
    const MainCategory* m = FindMainCategory(mainCategory);
    // An unknown main category is never a valid pair, whatever the subcategory.
    return m && m->subcategories.contains(subCategory);
}

QStringList AllSubcategories() {
    QStringList out;
    for (const MainCategory& m : MainCategories())
        for (const QString& s : m.subcategories)
            if (!out.contains(s))
                out << s;
    return out;
}

const QStringList& Units() {
    static const QStringList list = {QString::fromLatin1(kPiece), QString::fromLatin1(kLitre),
                                     QString::fromLatin1(kKilogram),
                                     QString::fromLatin1(kUnitOfService)};
    return list;
}

bool IsUnit(const QString& unit) {
    return Units().contains(unit);
}

const QStringList& VatCodes() {
    static const QStringList list = L({"A_5", "B_18", "C_27", "D_AJT", "E_0"});
    return list;
}

std::optional<QString> VatCode(double rate, bool zeroIsExempt) {
    struct Rate {
        double percent;
        const char* code;
    };
    static const Rate rates[] = {{5, "A_5"}, {18, "B_18"}, {27, "C_27"}};
    // Rates are typed in and stored as floating point numbers.
    constexpr double kTolerance = 0.001;
    // Checked first, so both 0 and -0.0004 give the zero code chosen by zeroIsExempt.
    if (std::fabs(rate) < kTolerance)
        return QString::fromLatin1(zeroIsExempt ? "D_AJT" : "E_0");
    for (const Rate& r : rates)
        if (std::fabs(rate - r.percent) < kTolerance)
            return QString::fromLatin1(r.code);
    return std::nullopt;
}

QString PaymentMethodCode(PaymentKind kind, const QString& creditCode) {
    switch (kind) {
    case PaymentKind::Credit:
        // The caller passes the code from the settings, and ReadNtakSettings keeps EGYEB when none
        // is stored.
        return creditCode;
    case PaymentKind::Room:
        return QStringLiteral("SZOBAHITEL");
    default:
        // The stored kinds of the methods are the interface's own codes.
        return PaymentKindCode(kind);
    }
}

const QStringList& PaymentMethodCodes() {
    static const QStringList list = L({"KESZPENZHUF", "KESZPENZEUR", "SZEPKARTYA", "BANKKARTYA",
                                       "ATUTALAS", "EGYEB", "VOUCHER", "SZOBAHITEL", "KEREKITES"});
    return list;
}

} // namespace ntak
