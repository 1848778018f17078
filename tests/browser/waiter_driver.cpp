// The till side of the waiter browser test, the waiter screenshots and the
// waiter load benchmark: makes a store with a small restaurant (a new
// database on the test server when ZO_TEST_ENGINE=pg) and then obeys one
// command a line on standard input, answering each with one JSON line:
//   pair               → {"code": pairing code of a waiter's device}
//   board T            → {"foglalt": bool, "osszeg": open total, "pincer": waiter's name}
//                        (table T as the till's floor plan shows it)
//   lines T            → {"lines": [{"id", "cikk", "db", "ar", "megj", "nyomtatva", "pincer"}]}
//                        (the open, not deleted order lines of table T)
//   order T ITEM QTY   → {"run": key} (the till seats the table, orders at 1000 Ft and sends,
//                        through the flows)
//   ready T            → {"bumped": n} (the station makes every sent line of T it shows)
//   storno-password P  → {} (the till's storno password becomes P)
//   pay-on-device      → {} (the setting "Fizetés a pincér eszközén" is turned on)
//   delete-item N      → {} (the owner deletes item N)
//   pair-kitchen       → {"code": pairing code of a screen of the station "Konyha"}
//   name KIND N NAME…  → {} (table, item or waiter N gets the name; KIND: table, item, waiter)
//   printers DIR [PORT2] → {} (writes DIR/Nyomtato.csv: printers 1 and 2 print text on
//                        the port FILE, the file "FILE" in the printing program's folder;
//                        printer 2 on PORT2 instead when given)
//   check              → the whole store after a load run: {"lines", "qty", "runs",
//                        "open", "bills": [numbers], "paid": sum, "cassa_rows",
//                        "cassa": sum, "chain_breaks"}
//   quit
// The first line it writes is {"store": location}.
//
// The restaurant, with today's first shift open: waiters 1 "Kati" (PIN 1234)
// and 2 "Bence" (PIN 5678); tables 1..N ("Asztal n", five in a row on the
// floor plan); items
//   1 "Gulyásleves" 1200 (ETEL, printer 1)   2 "Húsleves" 990 (ETEL, printer 1)
//   3 "Túrós rétes" 650 (DESZ, printer 2)    4 "Somlói galuska" 890 (DESZ, printer 2)
//   5 "Limonádé" 600 (ITAL, no ticket)      6 "Napi ajánlat" (NAPI, price asked, printer 1)
// the storno reasons 1 "Téves rögzítés", 2 "Vendég visszamondta", and the
// kitchen station "Konyha" showing printer 1 without paper (its screen is the
// ticket), so only printer 2 prints kitchen tickets on paper.
#include "DriverSupport.h"
#include "KitchenSeed.h"
#include "ScriptedDialogs.h"
#include "TestEngine.h"
#include "app/DbSettings.h"
#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Secrets.h"
#include "core/StoreValues.h"
#include "core/UnitOfWork.h"
#include "print/PrinterCsv.h"
#include "service/DayCycle.h"
#include "service/Devices.h"
#include "service/FloorPlan.h"
#include "service/KitchenFlow.h"
#include "service/Settlement.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct SeedItem {
    const char* name;
    double price;
    const char* category;
    const char* printer;
    const char* askPrice;
};

const SeedItem kItems[] = {
    {"Gulyásleves", 1200, "ETEL", "1", "N"}, {"Húsleves", 990, "ETEL", "1", "N"},
    {"Túrós rétes", 650, "DESZ", "2", "N"},  {"Somlói galuska", 890, "DESZ", "2", "N"},
    {"Limonádé", 600, "ITAL", "0", "N"},     {"Napi ajánlat", 0, "NAPI", "1", "I"},
};

void SeedRestaurant(Database& db, int tables) {
    UnitOfWork uow(db);
    const QByteArray key = StorePinKey(db);
    const std::pair<const char*, const char*> waiters[] = {{"Kati", "1234"}, {"Bence", "5678"}};
    int n = 0;
    for (const auto& [name, pin] : waiters)
        db.exec(QStringLiteral(
                    "INSERT INTO pincer (pincer, pincer_nev, pinlenyomat) VALUES (?, ?, ?);"),
                {++n, QString::fromUtf8(name), PinDigest(key, QString::fromLatin1(pin))});
    for (int t = 1; t <= tables; ++t)
        db.exec(
            QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                           "kiszallitas, szoba, mostfizet, l, t, w, h, torolve) VALUES "
                           "(?, ?, 0, 'N', 'N', 'N', 'N', ?, ?, 90, 64, 'N');"),
            {t, QStringLiteral("Asztal %1").arg(t), 16 + (t - 1) % 5 * 110, 16 + (t - 1) / 5 * 84});
    n = 0;
    for (const SeedItem& i : kItems) {
        ++n;
        db.exec(QStringLiteral(
                    "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve, port1, "
                    "port2, port3, port4, kategoria, kellar, vankedv, vanszerviz, afakulcs) "
                    "VALUES (?, ?, ?, ?, 'N', ?, '0', '0', '0', ?, ?, 'I', 'I', 27);"),
                {n, QString::number(100 + n), QString::fromUtf8(i.name), i.price,
                 QString::fromLatin1(i.printer), QString::fromLatin1(i.category),
                 QString::fromLatin1(i.askPrice)});
    }
    db.exec(QStringLiteral("INSERT INTO storno (storno, storno_nev) VALUES "
                           "(1, 'Téves rögzítés'), (2, 'Vendég visszamondta');"));
    uow.commit();
}

int BumpTable(AppContext& app, int station, int table) {
    QList<int> open;
    for (const KitchenCard& c : StationCards(app.db, station))
        if (c.tableId == table)
            for (const KitchenCardLine& l : c.lines)
                if (l.state == KitchenCardLine::Sent)
                    open << l.lineId;
    if (!open.isEmpty()) {
        const KitchenResult r = BumpLines(app, station, open, {});
        if (!r.ok)
            throw DbError(r.message);
    }
    return int(open.size());
}

QJsonObject Board(AppContext& app, int table) {
    for (const FloorTable& t : LoadFloorPlan(app.db))
        if (t.board.asztal == table)
            return {{"foglalt", t.board.foglalt},
                    {"osszeg", t.openTotal},
                    {"pincer", t.board.pincerNev}};
    throw DbError(QStringLiteral("no such table"));
}

QJsonObject Lines(Database& db, int table) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT rendelesazon, cikkazon, db, ar, megjegyzes, nyomtatva, pincer FROM "
                       "rendelma WHERE asztal = ? AND fizetve = 'N' AND torolve = 'N' "
                       "ORDER BY rendelesazon;"),
        {table});
    QJsonArray lines;
    while (q.next())
        lines.append(QJsonObject{{"id", q.value(0).toInt()},
                                 {"cikk", q.value(1).toInt()},
                                 {"db", q.value(2).toInt()},
                                 {"ar", q.value(3).toDouble()},
                                 {"megj", q.value(4).toString()},
                                 {"nyomtatva", q.value(5).toString() == QLatin1String("I")},
                                 {"pincer", q.value(6).toInt()}});
    return {{"lines", lines}};
}

// The store after a load run, for the benchmark's checks.
QJsonObject Check(Database& db) {
    QJsonObject out;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(db), 0), "
                               "COALESCE(SUM(CASE WHEN fizetve = 'N' THEN 1 ELSE 0 END), 0), "
                               "COALESCE(SUM(CASE WHEN fizetve = 'I' THEN db * ar ELSE 0 END), 0) "
                               "FROM rendelma WHERE torolve = 'N';"));
    q.next();
    out["lines"] = q.value(0).toInt();
    out["qty"] = q.value(1).toInt();
    out["open"] = q.value(2).toInt();
    out["paid"] = q.value(3).toDouble();
    q = db.exec(QStringLiteral("SELECT COUNT(*) FROM konyhakor;"));
    q.next();
    out["runs"] = q.value(0).toInt();
    QJsonArray bills;
    q = db.exec(QStringLiteral("SELECT DISTINCT rendeles FROM rendelma WHERE fizetve = 'I' "
                               "ORDER BY rendeles;"));
    while (q.next())
        bills.append(q.value(0).toInt());
    out["bills"] = bills;
    q = db.exec(QStringLiteral("SELECT nyito, osszeg, zaro FROM cassa ORDER BY cassa;"));
    double previous = 0, total = 0;
    int rows = 0, breaks = 0;
    while (q.next()) {
        const double open = q.value(0).toDouble(), amount = q.value(1).toDouble(),
                     close = q.value(2).toDouble();
        if (qAbs(open - previous) > 0.005 || qAbs(close - (open + amount)) > 0.005)
            ++breaks;
        previous = close;
        total += amount;
        ++rows;
    }
    out["cassa_rows"] = rows;
    out["cassa"] = total;
    out["chain_breaks"] = breaks;
    return out;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication qapp(argc, argv);
    const int tables = argc > 1 ? std::atoi(argv[1]) : 12;
    DriverStore created;
    if (!created.create())
        return 1;
    const QString store = created.location;
    Database db;
    ScriptedDialogs ui;
    AppContext app(db, ui);
    app.beall.utvonal = store;
    int station = 0;
    try {
        OpenDataFolder(db, store);
        SeedRestaurant(db, tables);
        station = SaveScreenStation(app, QStringLiteral("Konyha"));
        OpenDayShift(app, 1, QDate::currentDate());
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    Say({{"store", store}});

    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList w =
            QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.isEmpty())
            continue;
        try {
            if (w[0] == QLatin1String("quit"))
                break;
            if (w[0] == QLatin1String("pair")) {
                Say({{"code",
                      NewPairingCode(app, kDeviceWaiter, 0, QStringLiteral("http://127.0.0.1"))
                          .code}});
            } else if (w[0] == QLatin1String("board") && w.size() == 2) {
                Say(Board(app, w[1].toInt()));
            } else if (w[0] == QLatin1String("lines") && w.size() == 2) {
                Say(Lines(db, w[1].toInt()));
            } else if (w[0] == QLatin1String("order") && w.size() == 4) {
                SeatGuests(app, w[1].toInt());
                Say({{"run", OrderAndSend(app, w[1].toInt(), w[2].toInt(), w[3].toInt())}});
            } else if (w[0] == QLatin1String("ready") && w.size() == 2) {
                Say({{"bumped", BumpTable(app, station, w[1].toInt())}});
            } else if (w[0] == QLatin1String("storno-password") && w.size() == 2) {
                db.exec(QStringLiteral("UPDATE beallit SET stornojelszo = ?;"), {HashSecret(w[1])});
                Say({});
            } else if (w[0] == QLatin1String("pay-on-device")) {
                WaiterDeviceSettings settings = ReadWaiterDeviceSettings(db);
                settings.payOnDevice = true;
                WriteWaiterDeviceSettings(db, settings);
                Say({});
            } else if (w[0] == QLatin1String("delete-item") && w.size() == 2) {
                db.exec(QStringLiteral("UPDATE cikkszam SET torolve = 'I' WHERE cikkazon = ?;"),
                        {w[1].toInt()});
                Say({});
            } else if (w[0] == QLatin1String("name") && w.size() >= 4) {
                // The three kinds of name a test may set.
                static const QHash<QString, QString> kSql{
                    {QStringLiteral("table"),
                     QStringLiteral("UPDATE asztal SET asztal_nev = ? WHERE asztal = ?;")},
                    {QStringLiteral("item"),
                     QStringLiteral("UPDATE cikkszam SET cikkszam_nev = ? WHERE cikkazon = ?;")},
                    {QStringLiteral("waiter"),
                     QStringLiteral("UPDATE pincer SET pincer_nev = ? WHERE pincer = ?;")}};
                if (!kSql.contains(w[1]))
                    throw DbError(QStringLiteral("unknown kind"));
                db.exec(kSql.value(w[1]), {w.mid(3).join(QLatin1Char(' ')), w[2].toInt()});
                Say({});
            } else if (w[0] == QLatin1String("pair-kitchen")) {
                Say({{"code", NewPairingCode(app, kDeviceKitchen, station,
                                             QStringLiteral("http://127.0.0.1"))
                                  .code}});
            } else if (w[0] == QLatin1String("printers") && (w.size() == 2 || w.size() == 3)) {
                QList<TNyomtato> list;
                for (int n : {1, 2}) {
                    TNyomtato p;
                    p.nyomtato = n;
                    p.nyomtato_nev = n == 2 && w.size() == 3 ? w[2] : QStringLiteral("FILE");
                    p.nyomtipus = KindPort;
                    p.kodlapkonv = CodePagePC852;
                    p.szeles = 42;
                    p.marka = BrandOther;
                    p.hasBetumeret = false;
                    SetDisplayNames(p);
                    list << p;
                }
                WritePrinterFile(QDir(w[1]).filePath(QStringLiteral("Nyomtato.csv")), list);
                Say({});
            } else if (w[0] == QLatin1String("check")) {
                Say(Check(db));
            } else {
                Say({{"error", QStringLiteral("unknown command")}});
            }
        } catch (const DbError& e) {
            Say({{"error", e.message()}});
        }
    }
    return 0;
}
