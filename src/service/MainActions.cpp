/*
 * Holds the main window's fixed action tables: each action's definition (name, caption, shortcut,
 * hint, needed right), the menus and submenus it appears in, the two tool bars, the tool-button
 * looks, and several named action groups. The menu, tool-bar and group lists all refer to actions
 * by their string name, and FindMainAction turns a name back into its definition. Every table is a
 * function-local static, built once on first call and returned by reference, so references and
 * pointers into it stay valid for the program's life. CheckActionRight and ConfirmQuit are the
 * only functions that take the AppContext.
 */
#include "service/MainActions.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/SqlHelpers.h"

#include <QHash>

namespace {

// name and shortcut go through QString::fromLatin1, so they must stay Latin-1 text; captions and
// hints with accented letters are passed as QString. An empty hint falls back to the caption, e.g.
// "aBezar" gets the hint "Bezár". std::nullopt as right means the action needs no right.
MainActionDef A(const char* name, const QString& caption, const char* shortcut = "",
                std::optional<Right> right = std::nullopt, const QString& hint = QString()) {
    // The brace order must follow MainActionDef's members: name, caption, shortcut, hint, right.
    return {QString::fromLatin1(name), caption, QString::fromLatin1(shortcut),
            hint.isEmpty() ? caption : hint, right};
}

// Short aliases for the rights most used in the table below, kept to this file.
constexpr auto MD = Right::MasterData;
constexpr auto AD = Right::Admin;
constexpr auto PR = Right::Print;

} // namespace

const std::vector<MainActionDef>& MainActionDefs() {
    // The definitions are grouped under the main menu's headings, but a menu is built only from
    // MainMenuEntries; this order only affects FindMainAction's search. The three actions under
    // "Tool bars only" are in no menu list. An empty shortcut string gives the action no key.
    static const std::vector<MainActionDef> defs = {
        // Főmenü
        A("aMozgas", QStringLiteral("Mozgás a képernyőn"), "F2"),
        A("aUjNap", QStringLiteral("Új nap létrehozás"), "Ctrl+F7"),
        A("aNapLezar", QStringLiteral("Nap zárása"), "Ctrl+F8", Right::DayClose),
        A("aBevet", QStringLiteral("Bevételezések"), "F7", Right::Stock),
        A("aBezar", QStringLiteral("Bezár")),
        // Nézet
        A("aBetuNovel", QStringLiteral("Betűméret növelése"), "F11"),
        A("aBetuCsokkent", QStringLiteral("Betűméret csökkentése"), "F12"),
        A("aAsztalTerkep", QStringLiteral("Asztaltérkép"), "F10", std::nullopt,
          QStringLiteral("Asztaltérkép és asztallista váltása")),
        // Asztal
        A("aFizetes", QStringLiteral("Fizetés"), "F4", std::nullopt,
          QStringLiteral("Fizetés készpénzzel, kártyával, SZÉP kártyával, utalvánnyal, euróval, "
                         "több módon megosztva, borravalóval; az asztal szabad lesz")),
        A("aAsztalSzabad", QStringLiteral("Fizet,szabad"), "Ctrl+Shift+F4", std::nullopt,
          QStringLiteral("Készpénzes fizetés egy billentyűvel: számla az asztal nyitott "
                         "tételeiről, az asztal szabad lesz")),
        A("aHitelre", QStringLiteral("Hitelre"), "Shift+F4", std::nullopt,
          QStringLiteral("Fizetés hitelre: az asztal fogyasztása egy ügyfél tartozása lesz, az "
                         "asztal szabad lesz")),
        A("aSzobara", QStringLiteral("Szobára"), "Ctrl+F4", std::nullopt,
          QStringLiteral("Fizetés szobára: az asztal fogyasztása egy szoba számlájára kerül, az "
                         "asztal szabad lesz")),
        A("aReszfizetes", QStringLiteral("Részfizetés"), "Ctrl+F6", std::nullopt,
          QStringLiteral("A kijelölt tételek vagy egy tétel néhány darabjának fizetése saját "
                         "számlára; a többi az asztalon marad")),
        A("aAtul", QStringLiteral("Vendég átül"), "F6"),
        A("aMegbont", QStringLiteral("Megbont"), "Shift+F6", std::nullopt,
          QStringLiteral("Vendég átül, részben visz")),
        A("aTobrin", QStringLiteral("Tobrin"), "F8", std::nullopt,
          QStringLiteral("Tobrin megadása")),
        // Rendelés
        A("aRendelUj", QStringLiteral("Új rendelés"), "Ins"),
        A("aRendelTorol", QStringLiteral("Töröl"), "Ctrl+Del"),
        A("aKedvezmeny", QStringLiteral("Kedvezmény"), "F9", std::nullopt,
          QStringLiteral("Százalékos kedvezmény most")),
        A("aSzervizdij", QStringLiteral("Szervizdíj most"), "Ctrl+F9", std::nullopt,
          QStringLiteral("Szervizdíj hozzáadás most")),
        A("aUjraNyom", QStringLiteral("Utolsó lista újranyomtatás")),
        A("aSzamlaUjra", QStringLiteral("Számla újranyomtatása"), "", std::nullopt,
          QStringLiteral("A nap egyik utolsó számlájának újranyomtatása, könyvelés nélkül")),
        A("aFizetesJavitas", QStringLiteral("Fizetés javítása"), "", Right::BillCorrection,
          QStringLiteral("A nap egy kifizetett számlájának fizetési módjai helyesen, "
                         "ellenkönyveléssel")),
        A("aSzamlaSztorno", QStringLiteral("Számla sztornó"), "", Right::BillCorrection,
          QStringLiteral("A nap egy kifizetett számlájának sztornója: ellenkönyvelés, a készlet "
                         "visszaadása, a tételek vissza az asztalra vagy törölve")),
        A("aSzamlaElonezet", QStringLiteral("Számla előnézet"), "", std::nullopt,
          QStringLiteral("Az asztal fogyasztása tájékoztatásul, könyvelés nélkül")),
        // Törzsadatok
        A("aTorzsAsztal", QStringLiteral("Asztalok"), "", MD),
        A("aSzoba", QStringLiteral("Szobák")),
        A("aTorzsPincer", QStringLiteral("Pincérek"), "", MD),
        A("aTorzsMert", QStringLiteral("Mértékegységek"), "", MD),
        A("aTorzsKat", QStringLiteral("Kategóriák"), "", MD),
        A("aTorzsStorno", QStringLiteral("Sztornó okok")),
        A("aTorzsFizmod", QStringLiteral("Fizetési módok"), "", MD),
        A("aTorzsGyujto", QStringLiteral("Raktári készletek (gyűjtők)"), "", MD),
        A("aKeszletModosit", QStringLiteral("Készletek módosítása"), "", AD),
        A("aTorzsArlista", QStringLiteral("Árlista"), "", MD),
        A("aTorzsNtak", QStringLiteral("NTAK besorolás"), "", MD,
          QStringLiteral("A tételek NTAK fő- és alkategóriája, mértékegysége és mennyisége; a "
                         "hiányzó vagy hibás besorolásúak listája")),
        // Kassza
        A("aCassa", QStringLiteral("Kassza"), "", Right::CashView),
        A("aKasszaZaras", QStringLiteral("Kasszazárás"), "", Right::DayClose,
          QStringLiteral("A műszak végén: a kassza megszámolása címletenként, az eltérés "
                         "könyvelése és nyomtatása")),
        A("aNapiOsszesito", QStringLiteral("Napi összesítő"), "", PR,
          QStringLiteral("Egy lezárt nap összesítőjének újranyomtatása")),
        A("aTorzsUgyfel", QStringLiteral("Ügyfelek (adósságok)")),
        A("aHitelTorlesztes", QStringLiteral("Hitel törlesztések"), "", PR),
        // Nyomtatások
        A("aNyomKeszlet", QStringLiteral("Pillanatnyi készletek"), "", PR),
        A("aNyomMinKeszlet", QStringLiteral("Minimumkészlet alatti készletek"), "", PR),
        A("aNyomFogyas", QStringLiteral("Alapanyagok számított fogyása")),
        A("aNyomBekerules", QStringLiteral("Bekerülés számítás"), "", PR),
        A("aNyomPillPincer", QStringLiteral("Pillanatnyi forgalom pincérek szerint"), "", PR),
        A("aNyomPillKat", QStringLiteral("Pillanatnyi forgalom kategóriánként"), "", PR),
        A("aNyomPillKatReszl", QStringLiteral("Pillanatnyi forgalom kategóriánként (részletes)"),
          "", PR),
        A("aNyomAsztalMost", QStringLiteral("Forgalom asztalonként")),
        A("aNyomForgPincer", QStringLiteral("Forgalom pincérek szerint (blokk)"), "", PR),
        A("aNyomForgPincerReszl", QStringLiteral("Forgalom pincérek szerint, részletes"), "", PR),
        A("aNyomForgCikk", QStringLiteral("Forgalom cikkenként"), "", PR),
        A("aNyomAsztalNap", QStringLiteral("Forgalom asztalonként")),
        A("aNyomForgPincerIdo", QStringLiteral("Forgalom pincérek szerint időszakra"), "", PR),
        A("aNyomForgCikkIdo", QStringLiteral("Forgalom cikkenként időszakra"), "", PR),
        A("aNyomKatIdoszak", QStringLiteral("Forgalom cikk kategóriánként időszakra"), "", PR),
        A("aNyomElkeszites", QStringLiteral("Elkészítési idők"), "", PR),
        A("aKedvOssz1", QStringLiteral("Kedvezmények összesítése most"), "", PR),
        A("aKedvOssz2", QStringLiteral("Kedvezmények összesítése dátumra"), "", PR),
        A("aSzervizdijMost", QStringLiteral("Szervízdíjak összesítése most"), "", PR),
        A("aSzervizdijIdoszak", QStringLiteral("Szervízdíjak összesítése időszakra"), "", PR),
        A("aNyomNyitottMuszak", QStringLiteral("Le nem zárt műszakok"), "", PR),
        A("aNyomStorno", QStringLiteral("Stornózott sorok"), "", PR),
        A("aChMegoszlas", QStringLiteral("Árbevétel megoszlása kategóriánként"), "", PR),
        A("aChFizmod", QStringLiteral("Árbevétel megoszlása fizetési módok szerint"), "", PR),
        A("aForgArc", QStringLiteral("Forgalom archívum"), "", PR),
        // Rendszer
        A("aNyelv", QStringLiteral("Nyelv beállítása")),
        A("aFelhasznalok", QStringLiteral("Felhasználók"), "", AD),
        A("aBelepesiNaplo", QStringLiteral("Belépési napló"), "", AD),
        A("aSzabadLekerdezes", QStringLiteral("Szabad lekérdezés"), "", AD),
        A("aRegiAdatTorles", QStringLiteral("Régi adatok törlése"), "", AD),
        A("aMentes", QStringLiteral("Adatbázis biztonsági mentése"), "", AD),
        A("aNyomBeall", QStringLiteral("Nyomtatók beállítása")),
        A("aKonyhaiKijelzok", QStringLiteral("Konyhai kijelzők"), "", AD),
        A("aBeallitas", QStringLiteral("Beállítások"), "", AD),
        A("aNtakBeallit", QStringLiteral("NTAK beállítások"), "", AD,
          QStringLiteral("Az NTAK adatszolgáltatás be- és kikapcsolása, adószám, regisztrációs "
                         "szám, tanúsítvány és cím")),
        A("aNtakAdat", QStringLiteral("NTAK adatszolgáltatás"), "", AD,
          QStringLiteral("Az NTAK-nak küldött üzenetek állapota, válaszai és hibái; újraküldés, "
                         "mentés fájlba")),
        // Súgó
        A("aSugo", QStringLiteral("Súgó"), "F1"),
        A("aDokumentacio", QStringLiteral("Program dokumentáció")),
        A("aLevel", QStringLiteral("Levélküldés Morviknak")),
        A("aHonlap", QStringLiteral("Morvik honlapja")),
        A("aUjdonsag", QStringLiteral("Újdonságok az Interneten")),
        A("aNevjegy", QStringLiteral("Névjegy"), "Alt+F1"),
        // Tool bars only
        A("aFrissit", QStringLiteral("Frissítés"), "F5", std::nullopt,
          QStringLiteral("Frissítés (hálózatban)")),
        A("aBejelentkezes", QStringLiteral("Bejelentkezés")),
        A("aCsakEbbol", QStringLiteral("Csak ebből"), "", std::nullopt,
          QStringLiteral("Kedvezmény csak ebből")),
    };
    // Built once (a function-local static), so the pointers FindMainAction returns into it never
    // dangle.
    return defs;
}

// A linear search by exact, case-sensitive name; the first match wins. An unknown name gives
// nullptr, which CheckActionRight treats as needing no right.
const MainActionDef* FindMainAction(const QString& name) {
    for (const MainActionDef& d : MainActionDefs()) {
        if (d.name == name)
            return &d;
    }
    return nullptr;
}

const std::vector<MainMenuEntry>& MainMenuEntries() {
    // Built by an immediately called lambda, so the list is filled once, on first use.
    static const std::vector<MainMenuEntry> entries = [] {
        std::vector<MainMenuEntry> e;
        // Adds one entry per action name under the given menu and submenu. A "-" becomes an entry
        // with an empty action name, which marks a separator.
        auto add = [&e](const QString& menu, const QString& sub, const QStringList& actions) {
            for (const QString& a : actions)
                e.push_back({menu, sub, a == QLatin1String("-") ? QString() : a});
        };
        // An empty submenu name puts the entries directly in the menu.
        const QString none;
        // The order of the add calls gives the order of the menus and of the entries within each
        // one.
        add(QStringLiteral("Főmenü"), none,
            {"aMozgas", "aUjNap", "aNapLezar", "-", "aBevet", "-", "aBezar"});
        add(QStringLiteral("Nézet"), none, {"aBetuNovel", "aBetuCsokkent", "-", "aAsztalTerkep"});
        add(QStringLiteral("Asztal"), none,
            {"aFizetes", "aAsztalSzabad", "aHitelre", "aSzobara", "aReszfizetes", "-", "aAtul",
             "aMegbont", "-", "aTobrin"});
        add(QStringLiteral("Rendelés"), none,
            {"aRendelUj", "aRendelTorol", "-", "aKedvezmeny", "aSzervizdij", "-", "aUjraNyom",
             "aSzamlaUjra", "aSzamlaElonezet", "-", "aFizetesJavitas", "aSzamlaSztorno"});
        add(QStringLiteral("Törzsadatok"), none,
            {"aTorzsAsztal", "aSzoba", "aTorzsPincer", "aTorzsMert", "aTorzsKat", "-",
             "aTorzsStorno", "aTorzsFizmod", "-", "aTorzsGyujto", "aKeszletModosit",
             "aTorzsArlista", "aTorzsNtak"});
        add(QStringLiteral("Kassza"), none,
            {"aCassa", "aKasszaZaras", "aNapiOsszesito", "aTorzsUgyfel", "-", "aHitelTorlesztes"});
        // Nyomtatások has five named submenus, followed by entries directly in the menu; that last
        // group starts with a separator.
        const QString nyom = QStringLiteral("Nyomtatások");
        add(nyom, QStringLiteral("Cikkek, készletek, bekerülés kimutatásai"),
            {"aNyomKeszlet", "aNyomMinKeszlet", "-", "aNyomFogyas", "aNyomBekerules"});
        add(nyom, QStringLiteral("Aktuális nap kimutatásai"),
            {"aNyomPillPincer", "aNyomPillKat", "aNyomPillKatReszl", "aNyomAsztalMost"});
        add(nyom, QStringLiteral("Tetszőleges nap kimutatásai"),
            {"aNyomForgPincer", "aNyomForgPincerReszl", "aNyomForgCikk", "aNyomAsztalNap"});
        add(nyom, QStringLiteral("Időszakos kimutatások"),
            {"aNyomForgPincerIdo", "aNyomForgCikkIdo", "aNyomKatIdoszak", "-", "aNyomElkeszites"});
        add(nyom, QStringLiteral("Kedvezmény, szervízdíj"),
            {"aKedvOssz1", "aKedvOssz2", "-", "aSzervizdijMost", "aSzervizdijIdoszak"});
        add(nyom, none,
            {"-", "aNyomNyitottMuszak", "aNyomStorno", "-", "aChMegoszlas", "aChFizmod", "-",
             "aForgArc"});
        add(QStringLiteral("Rendszer"), none,
            {"aNyelv", "-", "aFelhasznalok", "aBelepesiNaplo", "-", "aSzabadLekerdezes", "-",
             "aRegiAdatTorles", "aMentes", "-", "aNyomBeall", "aKonyhaiKijelzok", "aBeallitas",
             "aNtakBeallit", "aNtakAdat"});
        add(QStringLiteral("Súgó"), none,
            {"aSugo", "aDokumentacio", "-", "aLevel", "aHonlap", "aUjdonsag", "-", "aNevjegy"});
        return e;
    }();
    return entries;
}

// Unlike MainMenuEntries, this list keeps "-" as it is, so the code that builds the tool bar must
// treat it as a separator. Each other name here has an entry in ToolButtonLookOf.
const QStringList& UpperToolBarActions() {
    static const QStringList list = {
        "aFrissit",      "aSzoba", "aMozgas",      "aUjNap",         "aNapLezar",
        "aBevet",        "-",      "aTorzsUgyfel", "aBejelentkezes", "aBetuNovel",
        "aBetuCsokkent", "aSugo",  "aHonlap",      "aUjdonsag",      "aBezar"};
    return list;
}

// "-" stands as in the upper bar. aCsakEbbol appears here but in no menu list.
const QStringList& LowerToolBarActions() {
    static const QStringList list = {"aRendelUj",    "aRendelTorol",  "aKedvezmeny", "aCsakEbbol",
                                     "aFizetes",     "aAsztalSzabad", "aHitelre",    "aSzobara",
                                     "aAtul",        "aMegbont",      "aTobrin",     "-",
                                     "aAsztalTerkep"};
    return list;
}

// Gives each of the 26 tool-bar actions a short caption and an icon name. Any other name, "-"
// included, gets a default-constructed ToolButtonLook from QHash::value.
ToolButtonLook ToolButtonLookOf(const QString& actionName) {
    static const QHash<QString, ToolButtonLook> looks = {
        {"aFrissit", {QStringLiteral("Frissítés"), "view-refresh"}},
        {"aSzoba", {QStringLiteral("Szobák"), "view-calendar-day"}},
        {"aMozgas", {QStringLiteral("Mozgás"), "transform-move"}},
        {"aUjNap", {QStringLiteral("Új nap"), "appointment-new"}},
        {"aNapLezar", {QStringLiteral("Nap zárása"), "object-locked"}},
        {"aBevet", {QStringLiteral("Bevételezés"), "document-import"}},
        {"aTorzsUgyfel", {QStringLiteral("Ügyfelek"), "system-users"}},
        {"aBejelentkezes", {QStringLiteral("Belépés"), "system-switch-user"}},
        {"aBetuNovel", {QStringLiteral("Betű +"), "format-font-size-more"}},
        {"aBetuCsokkent", {QStringLiteral("Betű −"), "format-font-size-less"}},
        {"aSugo", {QStringLiteral("Súgó"), "help-contents"}},
        {"aHonlap", {QStringLiteral("Honlap"), "internet-web-browser"}},
        {"aUjdonsag", {QStringLiteral("Újdonságok"), "get-hot-new-stuff"}},
        {"aBezar", {QStringLiteral("Bezár"), "application-exit"}},
        {"aRendelUj", {QStringLiteral("Új rendelés"), "list-add"}},
        {"aRendelTorol", {QStringLiteral("Töröl"), "edit-delete"}},
        {"aKedvezmeny", {QStringLiteral("Kedvezmény"), "tag"}},
        {"aCsakEbbol", {QStringLiteral("Csak ebből"), "edit-select"}},
        {"aFizetes", {QStringLiteral("Fizetés"), "skrooge_credit_card"}},
        {"aAsztalSzabad", {QStringLiteral("Fizet,szabad"), "wallet-open"}},
        {"aHitelre", {QStringLiteral("Hitelre"), "view-bank"}},
        {"aSzobara", {QStringLiteral("Szobára"), "go-home"}},
        {"aAtul", {QStringLiteral("Vendég átül"), "exchange-positions"}},
        {"aMegbont", {QStringLiteral("Megbont"), "split"}},
        {"aTobrin", {QStringLiteral("Tobrin"), "im-user"}},
        {"aAsztalTerkep", {QStringLiteral("Térkép"), "view-grid"}},
    };
    return looks.value(actionName);
}

// True without asking when the name is unknown or its definition has no right; otherwise the
// answer is CheckRight's for that right.
bool CheckActionRight(AppContext& app, const QString& actionName) {
    const MainActionDef* def = FindMainAction(actionName);
    if (!def || !def->right)
        return true;
    return CheckRight(app, *def->right);
}

// The five action names listed here; the callers decide what to do with the group.
const QStringList& SettingsSwitchedActions() {
    static const QStringList list = {"aHitelre", "aTorzsUgyfel", "aKedvezmeny", "aCsakEbbol",
                                     "aSzervizdij"};
    return list;
}

// Fifteen action names; aSzobara, for example, is not one of them, so a caller looping over this
// list leaves it alone.
const QStringList& DayGroupActions() {
    static const QStringList list = {
        "aFizetes",     "aAsztalSzabad", "aHitelre",    "aReszfizetes",    "aRendelUj",
        "aRendelTorol", "aNapLezar",     "aTobrin",     "aAtul",           "aMegbont",
        "aKedvezmeny",  "aCsakEbbol",    "aSzervizdij", "aFizetesJavitas", "aSzamlaSztorno"};
    return list;
}

// Pairs an action name with the second name beside it; the list has twelve pairs, and each action
// name appears once.
const std::vector<std::pair<QString, QString>>& CatalogueReportActions() {
    static const std::vector<std::pair<QString, QString>> list = {
        {"aNyomKeszlet", "qrNyomKlt"},           {"aNyomMinKeszlet", "qrMinKlt"},
        {"aNyomFogyas", "qrAlapanyagFogy"},      {"aNyomBekerules", "qrBekerules"},
        {"aNyomPillPincer", "qrForgPincerMost"}, {"aNyomPillKat", "qrForgKatMost"},
        {"aNyomPillKatReszl", "qrForgKatMost2"}, {"aNyomAsztalMost", "qrEgyAsztal"},
        {"aNyomAsztalNap", "qrEgyAsztal2"},      {"aNyomForgPincer", "qrForgPincer"},
        {"aHitelTorlesztes", "qrAdosFizet"},     {"aNyomElkeszites", "qrElkeszitesiIdok"}};
    return list;
}

// Quitting is confirmed only when some table still has unpaid rows. Example: undeleted unpaid rows
// on tables 4, 4 and 7 count as 2 tables, so the message begins "2 asztalnál". A store that is not
// open keeps the count at 0, so the program quits without a question.
bool ConfirmQuit(AppContext& app) {
    int occupied = 0;
    // Any DbError lets the program quit without asking, so an unreadable store never traps the
    // user in the program.
    try {
        if (app.db.isOpen())
            occupied = SqlInt(app.db,
                              QStringLiteral("SELECT COUNT(DISTINCT asztal) FROM rendelma WHERE "
                                             "fizetve = 'N' AND torolve = 'N';"),
                              0);
    } catch (const DbError&) {
        // The store cannot be read: leaving must stay possible.
        return true;
    }
    if (occupied == 0)
        return true;
    // The dialog defaults to No, so an accidental Enter keeps the program running.
    return app.ui.ConfirmBoxDefaultNo(
        QStringLiteral("%1 asztalnál van még kifizetetlen rendelés.\r\nA rendelések megmaradnak, "
                       "a program következő indításakor folytathatók.\r\nValóban kilép a "
                       "programból?")
            .arg(occupied),
        QStringLiteral("Kilépés"));
}
