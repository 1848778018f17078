#pragma once

#include "core/PaymentKinds.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Every name and value of the NTAK data supply in one place: the paths, the
// message fields, the order and day classes, the categories with their
// subcategories, the units, the VAT codes and the payment methods. They are
// the interface's own words and are used exactly as written here.
namespace ntak {

// Paths under the base address.
inline constexpr const char* kPathOrders = "/rms/rendeles-osszesito";
inline constexpr const char* kPathDayClose = "/rms/napi-zaras";
inline constexpr const char* kPathCheck = "/rms/ellenorzes";

// The header of every message.
inline constexpr const char* kProvider = "szolgaltatoAdatok";
inline constexpr const char* kTaxNumber = "adoszam";
inline constexpr const char* kRegNumber = "vendeglatoUzletRegSzam";
inline constexpr const char* kMessage = "uzenetAdatok";
inline constexpr const char* kSentAt = "uzenetKuldesIdeje";
inline constexpr const char* kSender = "kuldoRendszerAdatok";
inline constexpr const char* kSoftwareId = "rmsRendszerNTAKAzonosito";
inline constexpr const char* kSoftwareVersion = "rmsRendszerVerzioszam";

// Order summaries.
inline constexpr const char* kSummaries = "rendelesOsszesitok";
inline constexpr const char* kClass = "rendelesBesorolasa";
inline constexpr const char* kOrderId = "rmsRendelesAzonosito";
inline constexpr const char* kReferredId = "hivatkozottRendelesOsszesito";
inline constexpr const char* kBusinessDay = "targynap";
inline constexpr const char* kOrderStart = "rendelesKezdete";
inline constexpr const char* kOrderEnd = "rendelesVege";
inline constexpr const char* kEatenIn = "helybenFogyasztott";
inline constexpr const char* kAggregated = "osszesitett";
inline constexpr const char* kPaymentInfo = "fizetesiInformaciok";
inline constexpr const char* kOrderTotal = "rendelesVegosszegeHUF";
inline constexpr const char* kPayments = "fizetesiModok";
inline constexpr const char* kPaymentMethod = "fizetesiMod";
inline constexpr const char* kPaidAmount = "fizetettOsszegHUF";
inline constexpr const char* kLines = "rendelesTetelek";

// A line of an order summary.
inline constexpr const char* kName = "megnevezes";
inline constexpr const char* kMainCategory = "fokategoria";
inline constexpr const char* kSubCategory = "alkategoria";
inline constexpr const char* kVat = "afaKategoria";
inline constexpr const char* kUnitPrice = "bruttoEgysegar";
inline constexpr const char* kUnit = "mennyisegiEgyseg";
inline constexpr const char* kAmount = "mennyiseg";
inline constexpr const char* kCount = "tetelszam";
inline constexpr const char* kOrderedAt = "rendelesIdopontja";
inline constexpr const char* kLineTotal = "tetelOsszesito";

// Order classes.
inline constexpr const char* kNormal = "NORMAL";
inline constexpr const char* kCancel = "SZTORNO";
inline constexpr const char* kCorrection = "HELYESBITO";

// The close of a business day.
inline constexpr const char* kDayClose = "zarasiInformaciok";
inline constexpr const char* kDayClass = "targynapBesorolasa";
inline constexpr const char* kOpenedAt = "nyitasIdopontja";
inline constexpr const char* kClosedAt = "zarasIdopontja";
inline constexpr const char* kTips = "osszesBorravalo";
inline constexpr const char* kNormalDay = "NORMAL_NAP";
inline constexpr const char* kDayWithoutSales = "FORGALOM_NELKULI_NAP";
inline constexpr const char* kClosedDay = "ADOTT_NAPON_ZARVA";

// Asking after messages.
inline constexpr const char* kProcessingIds = "feldolgozasAzonositok";
inline constexpr const char* kProcessingId = "feldolgozasAzonosito";
inline constexpr const char* kAnswers = "uzenetValaszok";
inline constexpr const char* kStatus = "statusz";
inline constexpr const char* kSucceededMessages = "sikeresUzenetek";
inline constexpr const char* kFailedMessages = "sikertelenUzenetek";
inline constexpr const char* kHeaderErrors = "fejlecHibak";
inline constexpr const char* kStatusTaken = "BEFOGADVA";
inline constexpr const char* kStatusDone = "TELJESEN_SIKERES";
inline constexpr const char* kStatusPartly = "RESZBEN_SIKERES";
inline constexpr const char* kStatusFailed = "TELJESEN_HIBAS";
inline constexpr const char* kStatusSendAgain = "UJRA_KULDENDO";

// The signature headers.
inline constexpr const char* kSignatureHeader = "x-jws-signature";
inline constexpr const char* kCertificateHeader = "x-certificate";

// Categories of the lines the program makes itself.
inline constexpr const char* kOther = "EGYEB";
inline constexpr const char* kDiscount = "KEDVEZMENY";
inline constexpr const char* kServiceCharge = "SZERVIZDIJ";
inline constexpr const char* kTip = "BORRAVALO";

// Units.
inline constexpr const char* kPiece = "DARAB";
inline constexpr const char* kLitre = "LITER";
inline constexpr const char* kKilogram = "KILOGRAMM";
inline constexpr const char* kUnitOfService = "EGYSEG";

struct MainCategory {
    QString code;
    QString name; // how the windows call it
    QStringList subcategories;
};

// The main categories with their subcategories, in the interface's order.
const std::vector<MainCategory>& MainCategories();
const MainCategory* FindMainCategory(const QString& code);
// True when the subcategory belongs to the main category.
bool IsValidPair(const QString& mainCategory, const QString& subCategory);
// Every subcategory of every main category, once each.
QStringList AllSubcategories();
// The units of quantity.
const QStringList& Units();
bool IsUnit(const QString& unit);

// The VAT code of a rate in percent: 5 A_5, 18 B_18, 27 C_27, 0 E_0 or, when
// zero-rated sales are exempt (a setting), D_AJT; none for any other rate.
std::optional<QString> VatCode(double rate, bool zeroIsExempt);
// Every VAT code.
const QStringList& VatCodes();

// The payment method a tender kind is reported as: cash in forints or euros,
// the cards, voucher, transfer and other as they are; a room charge
// SZOBAHITEL; the cash rounding KEREKITES; credit to a customer as the
// setting says (EGYEB by default).
QString PaymentMethodCode(PaymentKind kind,
                          const QString& creditCode = QString::fromLatin1(kOther));
// Every payment method of the interface.
const QStringList& PaymentMethodCodes();

} // namespace ntak
