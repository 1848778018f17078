/*
 * Generates a reproducible restaurant store for the benchmarks. It writes master data, customers
 * and rooms, cash movements, a history of closed days, the open day's paid and open lines, and the
 * kitchen's runs, all inside one UnitOfWork that is committed at the end. Every random choice
 * comes from one Rng seeded from the size, so the order of calls in GenerateBenchData decides
 * which value each row gets; adding or moving a draw changes every row after it. The BenchSize
 * methods turn the scale into row counts. Later steps read what earlier ones wrote: the item list,
 * and the open lines in rendelma.
 */
#include "DataGenerator.h"

#include "core/Database.h"
#include "core/DaySummary.h"
#include "core/KitchenHistory.h"
#include "core/Secrets.h"
#include "core/StoreValues.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// A small random source whose sequence is the same on every standard library.
class Rng {
public:
    explicit Rng(unsigned seed) : gen_(seed) {}
    // Takes the raw mt19937 output modulo n, so n must be above zero. The standard fixes mt19937's
    // sequence, and the library's distributions are not used, which keeps the values the same
    // across libraries.
    int below(int n) { return int(gen_() % std::uint32_t(n)); }
    // Inclusive at both ends: between(1, 3) gives 1, 2 or 3.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // chance(5) is true when below(100) gives 0 to 4, five cases in a hundred.
    bool chance(int percent) { return below(100) < percent; }

private:
    std::mt19937 gen_;
};

// A statement prepared once and run for many rows.
class Batch {
public:
    Batch(Database& db, const QString& sql) : q_(db.connection()) {
        if (!q_.prepare(sql))
            throw DbError(q_.lastError().text());
    }
    // Values bind by position, so the list must follow the order of the placeholders; a failed
    // exec throws DbError with the driver's text.
    void run(const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            q_.bindValue(i, values[i]);
        if (!q_.exec())
            throw DbError(q_.lastError().text());
    }

private:
    QSqlQuery q_;
};

QString iso(const QDate& d) {
    return d.toString(Qt::ISODate);
}

QString isoTime(int secondsOfDay) {
    return QTime(0, 0).addSecs(secondsOfDay).toString(QStringLiteral("hh:mm:ss"));
}

struct Item {
    int key;
    double price;
};

const char* const kUnits[] = {"db", "adag", "pohár", "üveg", "kg", "liter", "csésze", "szelet"};
const char* const kCategories[] = {"Kávé és tea", "Üdítők", "Szeszes italok", "Konyha", "Fűszerek"};
const char* const kGroups[] = {"A", "B", "C", "D"};
const char* const kFirstNames[] = {"Anna",   "Péter", "Eszter", "Gábor", "Zsófia",
                                   "László", "Éva",   "Ákos",   "Júlia", "Ödön"};
const char* const kLastNames[] = {"Kovács",  "Nagy", "Szabó",  "Tóth",   "Varga",
                                  "Horváth", "Kiss", "Molnár", "Németh", "Farkas"};

// Takes the surname at n % 10 and the first name at (n / 10 + n) % 10: n = 12 takes surname 2 and
// first name 3. The pairs repeat every 100.
QString personName(int n) {
    return QString::fromUtf8(kLastNames[n % 10]) + QLatin1Char(' ') +
           QString::fromUtf8(kFirstNames[(n / 10 + n) % 10]);
}

void masterData(Database& db, Rng& rng, std::vector<Item>& items) {
    int key = 0;
    for (const char* name : kUnits)
        db.exec(QStringLiteral("INSERT INTO mert (mert, mert_nev) VALUES (?, ?);"),
                {++key, QString::fromUtf8(name)});
    key = 0;
    for (const char* name : kCategories)
        db.exec(QStringLiteral("INSERT INTO kategoria (kategoria, kategoria_nev) VALUES (?, ?);"),
                {++key, QString::fromUtf8(name)});
    // Waiters are written before tables, because each table names one as its waiter.
    GenerateWaiters(db, BenchSize::kWaiters);
    // Tables sit ten to a row in 120 by 90 boxes, 130 apart across and 100 apart down, so table 13
    // lands at (280, 120). Waiters are assigned in turn: table t gets 1 + (t - 1) % kWaiters.
    for (int t = 1; t <= BenchSize::kTables; ++t)
        db.exec(
            QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, kiszallitas, "
                           "szoba, mostfizet, l, t, w, h, torolve) "
                           "VALUES (?, ?, ?, 'N', 'N', 'N', 'N', ?, ?, 120, 90, 'N');"),
            {t, QStringLiteral("ASZTAL %1").arg(t, 3, 10, QLatin1Char('0')),
             1 + (t - 1) % BenchSize::kWaiters, 20 + (t - 1) % 10 * 130, 20 + (t - 1) / 10 * 100});
    // Every tenth collector gets kelldb 'N' and the rest 'I'.
    for (int g = 1; g <= BenchSize::kCollectors; ++g)
        db.exec(
            QStringLiteral("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, kategoria, mert, "
                           "afakulcs, db, kelldb, torolve, ar, minkeszlet) "
                           "VALUES (?, ?, ?, ?, ?, 27, ?, ?, 'N', ?, ?);"),
            {g, QStringLiteral("GY%1").arg(g, 3, 10, QLatin1Char('0')),
             QStringLiteral("Alapanyag %1").arg(g), 1 + rng.below(5), 1 + rng.below(8),
             rng.between(50, 5000), g % 10 == 0 ? QStringLiteral("N") : QStringLiteral("I"),
             rng.between(40, 8000), rng.between(0, 20)});
    for (int i = 1; i <= BenchSize::kItems; ++i) {
        // Prices run from 300 to 6000 in steps of 50.
        const double price = rng.between(6, 120) * 50;
        items.push_back({i, price});
        db.exec(
            QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, mert, ar, "
                           "torolve, port1, port2, port3, port4, kategoria, pgepgyujto, kellar, "
                           "vankedv, vanszerviz, afakulcs) "
                           "VALUES (?, ?, ?, ?, ?, 'N', ?, '0', '0', '0', ?, ?, 'N', 'I', 'I', "
                           "27);"),
            {i, QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')),
             QStringLiteral("Étel-ital %1").arg(i), 1 + rng.below(8), price,
             QString::number(1 + rng.below(2)), QStringLiteral("K%1").arg(1 + rng.below(5)),
             QString::fromLatin1(kGroups[rng.below(4)])});
        // One to four ingredients from different collectors.
        const int parts = rng.between(1, 4);
        // Ingredients take collectors seven apart from a random start, wrapping at kCollectors,
        // with quantities from 0.01 to 0.50.
        const int first = rng.below(BenchSize::kCollectors);
        for (int p = 0; p < parts; ++p)
            db.exec(
                QStringLiteral("INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (?, ?, ?);"),
                {i, 1 + (first + p * 7) % BenchSize::kCollectors, rng.between(1, 50) / 100.0});
    }
}

void customersAndRooms(Database& db, Rng& rng) {
    for (int c = 1; c <= BenchSize::kCustomers; ++c)
        db.exec(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, telefon, osszeg, torolve, kedv) "
                               "VALUES (?, ?, ?, 'N', ?);"),
                {personName(c + 7), QStringLiteral("+36 30 555 %1").arg(c, 4, 10, QLatin1Char('0')),
                 rng.between(0, 400) * 100, rng.below(4) * 5});
    for (int r = 1; r <= BenchSize::kRooms; ++r)
        db.exec(QStringLiteral("INSERT INTO szoba (szoba, szoba_nev, ugyfel, foglalt, osszeg) "
                               "VALUES (?, ?, 0, 'N', 0);"),
                {r, QStringLiteral("%1. szoba").arg(100 + r)});
}

// Cash movements: each day's takings per waiter and a few withdrawals, with
// the running balance the ledger keeps.
void cashMovements(Database& db, Rng& rng, const BenchSize& size) {
    // Forty movements a day, 15 minutes apart from 11:00, the last at 20:45. About one in twenty
    // is a withdrawal ('K', negative, with a text); the rest are takings ('F').
    Batch insert(db,
                 QStringLiteral("INSERT INTO cassa (cassatip, datum, ido, pincer, osszeg, nyito, "
                                "zaro, szoveg) VALUES (?, ?, ?, ?, ?, ?, ?, ?);"));
    // nyito and zaro hold the running balance before and after each movement, starting from zero
    // on the first day.
    double balance = 0;
    const QDate first = BenchOpenDay().addDays(-size.cashDays());
    for (QDate d = first; d < BenchOpenDay(); d = d.addDays(1)) {
        for (int n = 0; n < 40; ++n) {
            const bool out = rng.chance(5);
            const double amount = out ? -rng.between(10, 200) * 100.0 : rng.between(5, 300) * 100.0;
            insert.run({out ? QStringLiteral("K") : QStringLiteral("F"), iso(d),
                        isoTime(11 * 3600 + n * 900), 1 + rng.below(BenchSize::kWaiters), amount,
                        balance, balance + amount, out ? QStringLiteral("Beszerzés") : QString()});
            balance += amount;
        }
    }
}

// Order lines of one day: bills of one to eight lines, each bill on one table
// and with one waiter; every line paid, one in a hundred deleted.
class LineWriter {
public:
    // For the open table the statement also sets knyom to 'I'. Both variants fix nyomtatva and the
    // remark in the SQL, so each takes the same 12 values.
    LineWriter(Database& db, const QString& table, bool open)
        : insert_(db, QStringLiteral("INSERT INTO %1 (datum, muszak, asztal, pincer, rendeles, "
                                     "cikkazon, db, ar, fizetve, torolve, storno, nyomtatva, "
                                     "megjegyzes, rogzitve%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                     "?, ?, 'I', '', ?%3);")
                          .arg(table, open ? QStringLiteral(", knyom") : QString(),
                               open ? QStringLiteral(", 'I'") : QString())) {}

    void line(const QDate& day, int table, int waiter, int bill, const Item& item, int qty,
              bool paid, bool deleted, int second) {
        // storno is 1 for a deleted line and -1 otherwise.
        insert_.run({iso(day), 1, table, waiter, bill, item.key, qty, item.price,
                     paid ? QStringLiteral("I") : QStringLiteral("N"),
                     deleted ? QStringLiteral("I") : QStringLiteral("N"), deleted ? 1 : -1,
                     isoTime(second)});
    }

private:
    Batch insert_;
};

void paidDay(LineWriter& w, Rng& rng, const std::vector<Item>& items, const QDate& day, int lines) {
    int bill = 0;
    int written = 0;
    while (written < lines) {
        ++bill;
        // Tables are drawn from 1 to kTables - 1, never the last one.
        const int table = 1 + rng.below(BenchSize::kTables - 1);
        const int waiter = 1 + rng.below(BenchSize::kWaiters);
        // A bill takes one to eight lines but never more than remain, so the day ends on exactly
        // the requested number of lines.
        const int n = std::min(rng.between(1, 8), lines - written);
        const int second = 10 * 3600 + written * (12 * 3600) / std::max(lines, 1);
        for (int i = 0; i < n; ++i)
            w.line(day, table, waiter, bill, items[rng.below(int(items.size()))], rng.between(1, 3),
                   true, rng.chance(1), second);
        written += n;
    }
}

QString stamp(const QDate& day, int secondOfDay) {
    return iso(day) + QLatin1Char('T') + isoTime(secondOfDay);
}

// A sent kitchen run; its key.
QVariant newRun(Database& db, int table, int waiter, const QString& sent) {
    // Both the taken and the sent time are set to the given stamp, and the run's state is 'K'.
    CachedQuery q = db.execCached(QStringLiteral("INSERT INTO konyhakor (asztal, pincer, felvett, "
                                                 "kuldve, allapot) VALUES (?, ?, ?, ?, 'K') "
                                                 "RETURNING kor;"),
                                  {table, waiter, sent, sent});
    // Yields an empty QVariant when the insert returns no row.
    return q.next() ? q.value(0) : QVariant();
}

// The kitchen's screens: the kitchen shows printer 1, the bar printer 2
// (the items' routing); neither keeps paper.
void kitchenStations(Database& db) {
    db.exec(QStringLiteral("INSERT INTO konyhaallomas (allomas_nev, nyomtatok, papir, keses, "
                           "nagykeses) VALUES ('Konyha', '1', 'N', 15, 30), ('Pult', '2', 'N', "
                           "5, 10);"));
}

// The finished kitchen lines of a year of closed days, written as lines of
// runs of four with their order lines let go, then moved to the history the
// way the day close and the upgrade move them.
void kitchenHistory(Database& db, Rng& rng, const std::vector<Item>& items, int lines) {
    // A count of zero or below writes nothing and skips the move to the history.
    if (lines <= 0)
        return;
    Batch line(db, QStringLiteral("INSERT INTO konyhasor (kor, rendelesazon, asztal, cikkazon, db, "
                                  "megjegyzes, allapot, kuldve, kesz, nyugtazva, allomas) VALUES "
                                  "(?, NULL, ?, ?, ?, '', 'E', ?, ?, 'N', ?);"));
    constexpr int kDays = 365;
    // Lines are spread over 365 days, oldest first. 365000 lines give 1000 a day in 250 runs of
    // four. Fewer than 365 lines give perDay 1, so each day gets a single run of four until the
    // count is used up: 100 lines fill 25 days.
    const int perDay = std::max(1, lines / kDays);
    int written = 0;
    for (int d = kDays; d >= 1 && written < lines; --d) {
        const QDate day = BenchOpenDay().addDays(-d);
        // Stepping by four rounds a day up to a multiple of four: perDay 10 writes 12 lines.
        for (int i = 0; i < perDay && written < lines; i += 4) {
            const int table = 1 + rng.below(BenchSize::kTables - 1);
            // Each run's time is placed across twelve hours from 10:00 by its position within the
            // day.
            const int sent = 10 * 3600 + i * (12 * 3600) / perDay;
            const QVariant kor =
                newRun(db, table, 1 + rng.below(BenchSize::kWaiters), stamp(day, sent));
            for (int k = 0; k < 4 && written < lines; ++k, ++written) {
                const Item& item = items[rng.below(int(items.size()))];
                // No order line is linked (rendelesazon NULL). The state is 'E', the ready time
                // falls 4 to 30 minutes after sending, and the station is 1 or 2 by the item key's
                // parity.
                line.run({kor, table, item.key, rng.between(1, 3), stamp(day, sent),
                          stamp(day, sent + rng.between(4, 30) * 60), 1 + item.key % 2});
            }
        }
    }
    MoveFinishedKitchenLines(db);
}

// The open day's kitchen: every line went through it in a run per bill (the
// open lines in a run per table), sent when it was recorded. The paid lines
// are made; of the open tables, the first cards tables still wait for their
// food, the rest have it ready (the board's "kész" marks).
void kitchenOpenDay(Database& db, Rng& rng, int cards) {
    struct Line {
        int key, table, waiter, bill, item, qty;
        QString recorded;
    };
    std::vector<Line> lines;
    {
        // Deleted lines are left out. Ordering by table, bill and key keeps each bill's lines
        // together, which the run grouping below relies on.
        QSqlQuery q = db.exec(QStringLiteral("SELECT rendelesazon, asztal, pincer, rendeles, "
                                             "cikkazon, db, rogzitve FROM rendelma WHERE torolve = "
                                             "'N' ORDER BY asztal, rendeles, rendelesazon;"));
        while (q.next())
            lines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                             q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(),
                             q.value(6).toString()});
    }
    Batch line(db, QStringLiteral("INSERT INTO konyhasor (kor, rendelesazon, asztal, cikkazon, db, "
                                  "megjegyzes, allapot, kuldve, kesz, nyugtazva, allomas) VALUES "
                                  "(?, ?, ?, ?, ?, '', ?, ?, ?, 'N', ?);"));
    const QDate day = BenchOpenDay();
    QVariant kor;
    int lastTable = -1;
    int lastBill = -1;
    for (const Line& l : lines) {
        const QString sent = iso(day) + QLatin1Char('T') + l.recorded;
        // A new run starts whenever the table or the bill changes; open lines all have bill 0, so
        // each table gets one run for them.
        if (l.table != lastTable || l.bill != lastBill) {
            kor = newRun(db, l.table, l.waiter, sent);
            lastTable = l.table;
            lastBill = l.bill;
        }
        // Only open lines (bill 0) on tables 1 to cards wait: state 'K', with no ready time and no
        // station. Every other line gets 'E'.
        const bool waiting = l.bill == 0 && l.table <= cards;
        const QTime at = QTime::fromString(l.recorded, Qt::ISODate);
        // The ready time is drawn for every line, waiting or not, so the random sequence does not
        // depend on cards.
        const QString ready =
            iso(day) + QLatin1Char('T') +
            at.addSecs(rng.between(4, 30) * 60).toString(QStringLiteral("hh:mm:ss"));
        line.run({kor, l.key, l.table, l.item, l.qty,
                  waiting ? QStringLiteral("K") : QStringLiteral("E"), sent,
                  waiting ? QVariant() : QVariant(ready),
                  waiting ? QVariant() : QVariant(1 + l.item % 2)});
    }
    // Every order line is marked printed and sent to the kitchen, including the deleted ones not
    // read above.
    db.exec(QStringLiteral("UPDATE rendelma SET nyomtatva = 'I', knyom = 'I';"));
}

} // namespace

int BenchSize::kitchenLines() const {
    // A non-negative kitchenHistory wins; otherwise the count is 365000 lines per unit of scale,
    // so scale 0.1 gives 36500.
    return kitchenHistory >= 0 ? kitchenHistory : int(std::lround(365000 * scale));
}

int BenchSize::historyDays() const {
    return std::max(1, int(std::lround(730 * scale)));
}
int BenchSize::openLines() const {
    // At least kTables - 1, so the round in GenerateBenchData gives every table but the last at
    // least one open line.
    return std::max(kTables - 1, int(std::lround(2000 * scale)));
}
int BenchSize::paidLines() const {
    return std::max(100, int(std::lround(50000 * scale)));
}
int BenchSize::cashDays() const {
    return std::max(1, int(std::lround(365 * scale)));
}

// A fixed day, so every template and every run share the same business date.
QDate BenchOpenDay() {
    return QDate(2026, 3, 2);
}

// Each waiter gets a distinct value, 37 apart; it has four digits for n up to 243.
QString BenchWaiterPin(int n) {
    return QString::number(1000 + n * 37);
}

void GenerateWaiters(Database& db, int count) {
    // One key read from the store serves every waiter's digest; only the digest of each PIN is
    // written.
    const QByteArray key = StorePinKey(db);
    for (int w = 1; w <= count; ++w)
        db.exec(QStringLiteral(
                    "INSERT INTO pincer (pincer, pincer_nev, pinlenyomat) VALUES (?, ?, ?);"),
                {w, personName(w), PinDigest(key, BenchWaiterPin(w))});
}

void GenerateBenchData(Database& db, const BenchSize& size) {
    Rng rng(size.seed);
    UnitOfWork uow(db);
    std::vector<Item> items;
    // masterData fills items, which every later line-writing step draws from.
    masterData(db, rng, items);
    customersAndRooms(db, rng);
    cashMovements(db, rng, size);

    // Each history day gets a naplezar row marked closed ('I'); the open day is added after them
    // with 'N'.
    Batch day(db, QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (?, 1, ?);"));
    {
        // Scoped so the history statement is released before the open day's writer is prepared.
        LineWriter history(db, QStringLiteral("rendeles"), false);
        const QDate first = BenchOpenDay().addDays(-size.historyDays());
        for (QDate d = first; d < BenchOpenDay(); d = d.addDays(1)) {
            day.run({iso(d), QStringLiteral("I")});
            // Each history day gets kLinesPerDay scaled by 80 to 120 percent, rounded down by
            // integer division.
            paidDay(history, rng, items, d, BenchSize::kLinesPerDay * rng.between(80, 120) / 100);
        }
    }
    day.run({iso(BenchOpenDay()), QStringLiteral("N")});
    LineWriter open(db, QStringLiteral("rendelma"), true);
    paidDay(open, rng, items, BenchOpenDay(), size.paidLines());
    // The open lines: spread over every table but the free one, bill 0.
    const int tables = BenchSize::kTables - 1;
    // Open lines go round tables 1 to kTables - 1, each with that table's waiter, bill 0 and
    // unpaid, stamped one second apart from 18:00.
    for (int i = 0; i < size.openLines(); ++i) {
        const int table = 1 + i % tables;
        open.line(BenchOpenDay(), table, 1 + (table - 1) % BenchSize::kWaiters, 0,
                  items[rng.below(int(items.size()))], rng.between(1, 3), false, false,
                  18 * 3600 + i);
    }
    // Tables numbered below kBenchFreeTable are marked occupied.
    db.exec(QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal < ?;"), {kBenchFreeTable});
    kitchenStations(db);
    kitchenHistory(db, rng, items, size.kitchenLines());
    // Must come after the open lines are written, because it reads them back from rendelma.
    kitchenOpenDay(db, rng, BenchSize::kOpenCards);
    // The history was written here, not by day closes: its day summaries.
    RebuildDaySummaries(db);
    uow.commit();
}
