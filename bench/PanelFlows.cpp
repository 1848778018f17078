// The till's actions as the main window runs them, on the real panel (run
// offscreen, 1024 x 700, shown): the board refresh, "Asztaltérkép", an order
// line, the settlement of a 20-line table and the day close. Each program side
// runs the action's own code with every refresh, group total and table update
// it makes, then renders the panel to an image (the paint the user waits for).
// Each bare side is the least a skilled engineer would do for the same screen
// and the same stored result, written from the tables, not from the program's
// statements: as few statements and units of work as the result allows, the
// totals summed from rows already read, and the screen drawn by hand with
// QPainter onto an image of the same size (BareScreen).
#include "BareScreen.h"
#include "BareSettlement.h"
#include "BenchStore.h"
#include "Flows.h"
#include "SideBySide.h"
#include "core/UnitOfWork.h"
#include "service/Board.h"
#include "service/DayCycle.h"
#include "service/Settlement.h"
#include "service/ui/TablePanel.h"
#include "service/ui/TablePanelWiring.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTableView>
#include <map>
#include <memory>

namespace {

const QSize kPanelSize(1024, 700);

QString isoDay() {
    return BenchOpenDay().toString(Qt::ISODate);
}

bool yes(const QVariant& v) {
    return v.toString() == QLatin1String("I");
}

// ---- the program side: the real panel --------------------------------------

// The panel of the main window on a working copy, shown, with table t current.
struct PanelStore {
    BenchStore store;
    TablePanel panel;
    QImage image;

    PanelStore(const BenchSetup& s, const QString& name, int t)
        : store(s.engine, s.templateFolder, name), panel(store.app),
          image(kPanelSize, QImage::Format_ARGB32_Premultiplied) {
        panel.resize(kPanelSize);
        panel.show();
        panel.refresh();
        panel.fillTableNames();
        select(t);
    }

    void select(int t) {
        panel.refresh();
        if (!panel.selectTable(t))
            throw DbError(QStringLiteral("Az asztal nincs a táblán."));
        settle();
    }

    // The layout work the action left for the event loop, then the paint of
    // the whole panel. (The event loop's own paint of the shown panel, which
    // the action also asked for, waits for settle(): it is not counted twice.)
    void paint() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        panel.render(&image);
    }

    // What the event loop would do next (outside the timing).
    static void settle() { QCoreApplication::processEvents(); }

    bool ok() const { return store.ui.errors() == 0; }
};

// ---- the bare side: the reads of one screen --------------------------------

// The board with the kitchen's ready marks, and the current table's open lines
// with theirs; nothing else is on the screen.
struct BareReads {
    explicit BareReads(Database& db)
        : board(db, QStringLiteral(
                        "SELECT a.asztal, a.asztal_nev, p.pincer_nev, a.foglalt, a.mostfizet, "
                        "k.asztal IS NOT NULL FROM asztal a LEFT JOIN pincer p ON (p.pincer = "
                        "a.pincer) LEFT JOIN (SELECT DISTINCT s.asztal FROM konyhasor s JOIN "
                        "rendelma r ON (r.rendelesazon = s.rendelesazon) WHERE s.allapot = 'E' "
                        "AND r.fizetve = 'N' AND r.torolve = 'N') k ON (k.asztal = a.asztal) "
                        "WHERE COALESCE(a.torolve, 'N') <> 'I' ORDER BY a.asztal_nev, a.asztal;")),
          lines(db, QStringLiteral(
                        "SELECT r.rendelesazon, r.rendeles, c.cikkszam_nev, r.db, r.ar, "
                        "r.rogzitve, EXISTS (SELECT 1 FROM konyhasor s WHERE s.rendelesazon = "
                        "r.rendelesazon AND s.allapot = 'E') FROM rendelma r LEFT JOIN cikkszam "
                        "c ON (c.cikkazon = r.cikkazon) WHERE r.asztal = ? AND r.fizetve = 'N' "
                        "AND r.torolve = 'N' ORDER BY r.rendelesazon;")) {}

    std::vector<BareBoardRow> readBoard() {
        std::vector<BareBoardRow> rows;
        board.each({}, [&](const QSqlQuery& q) {
            rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                            yes(q.value(3)), yes(q.value(4)), q.value(5).toBool()});
        });
        return rows;
    }

    std::vector<BareLine> readLines(int t) {
        std::vector<BareLine> rows;
        lines.each({t}, [&](const QSqlQuery& q) {
            rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                            q.value(3).toInt(), q.value(4).toDouble(),
                            QTime::fromString(q.value(5).toString(), Qt::ISODate),
                            q.value(6).toBool()});
        });
        return rows;
    }

    // The screen of table t: its bill total summed from the lines read.
    void screen(QImage& image, int t, const std::vector<std::pair<QString, double>>& groups = {}) {
        const std::vector<BareBoardRow> b = readBoard();
        const std::vector<BareLine> l = readLines(t);
        double total = 0;
        for (const BareLine& line : l)
            if (line.bill == l.front().bill)
                total += line.price * line.qty;
        // (l.front() is only read inside the loop, so an empty table sums to 0.)
        PaintBareBoard(image, b, t, l, total, groups);
    }

    Bare board, lines;
};

struct BareStore {
    BenchStore store;
    BareReads reads;
    QImage image;

    BareStore(const BenchSetup& s, const QString& name)
        : store(s.engine, s.templateFolder, name), reads(store.db),
          image(kPanelSize, QImage::Format_ARGB32_Premultiplied) {}
};

// ---- board refresh ----------------------------------------------------------

void BoardRefresh(benchmark::State& state, const BenchSetup& s) {
    const int t = 1;
    PanelStore program(s, QStringLiteral("panel-program"), t);
    BareStore bare(s, QStringLiteral("panel-bare"));
    const Side programSide = [&] {
        const double ms = timed([&] {
            program.panel.refresh();
            program.paint();
        });
        PanelStore::settle();
        const bool shown = program.panel.orderView()->model()->rowCount() > 0 &&
                           program.panel.currentTable() &&
                           program.panel.currentTable()->asztal == t;
        return shown && program.ok() ? ms : -1;
    };
    const Side bareSide = [&] { return timed([&] { bare.reads.screen(bare.image, t); }); };
    sideBySide(state, programSide, bareSide);
}

// ---- "Asztaltérkép": the floor plan of 100 tables refreshed -----------------

void FloorPlanRefresh(benchmark::State& state, const BenchSetup& s) {
    const int t = 1;
    PanelStore program(s, QStringLiteral("floor-program"), t);
    program.panel.showFloorPlan(true);
    PanelStore::settle();
    BareStore bare(s, QStringLiteral("floor-bare"));
    // Every table with its place and, from the open lines summed per table,
    // its total and the time of its first line.
    Bare plan(bare.store.db,
              QStringLiteral("SELECT a.asztal_nev, p.pincer_nev, a.foglalt, a.l, a.t, a.w, a.h, "
                             "o.osszar, o.elso FROM asztal a LEFT JOIN pincer p ON (p.pincer = "
                             "a.pincer) LEFT JOIN (SELECT asztal, SUM(ar * db) AS osszar, "
                             "MIN(rogzitve) AS elso FROM rendelma WHERE fizetve = 'N' AND "
                             "torolve = 'N' GROUP BY asztal) o ON (o.asztal = a.asztal) "
                             "WHERE COALESCE(a.torolve, 'N') <> 'I' ORDER BY a.asztal_nev;"));
    const QTime now(21, 0);
    const Side programSide = [&] {
        const double ms = timed([&] {
            program.panel.refresh();
            program.paint();
        });
        PanelStore::settle();
        return program.panel.floorPlanShown() && program.ok() ? ms : -1;
    };
    const Side bareSide = [&] {
        return timed([&] {
            std::vector<BareFloorTable> tables;
            plan.each({}, [&](const QSqlQuery& q) {
                tables.push_back({QRect(q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(),
                                        q.value(6).toInt()),
                                  q.value(0).toString(), q.value(1).toString(), yes(q.value(2)),
                                  q.value(7).toDouble(),
                                  QTime::fromString(q.value(8).toString(), Qt::ISODate)});
            });
            PaintBareFloorPlan(bare.image, tables, now);
        });
    };
    sideBySide(state, programSide, bareSide);
}

// ---- one order line as "Új rendelés" takes it -------------------------------

constexpr int kOrderTable = 1;
constexpr int kOrderItem = 17;
constexpr double kOrderPrice = 900;

// Takes back the line and the kitchen run of the last iteration.
void dropOrder(Database& db) {
    UnitOfWork uow(db);
    db.run(QStringLiteral("DELETE FROM konyhasor WHERE kor = (SELECT MAX(kor) FROM konyhakor);"));
    db.run(QStringLiteral("DELETE FROM konyhakor WHERE kor = (SELECT MAX(kor) FROM konyhakor);"));
    db.run(QStringLiteral("DELETE FROM rendelma WHERE rendelesazon = (SELECT MAX(rendelesazon) "
                          "FROM rendelma);"));
    uow.commit();
}

// The least for the same stored result: the line with the table marked and
// the change logged in one unit (the line must be kept before the next item
// is asked for); the kitchen run taken, read once and marked sent in a second
// (the kitchen's screens keep no paper, so no ticket prints between them).
struct BareOrder {
    explicit BareOrder(Database& d)
        : db(d), mark(d, QStringLiteral("UPDATE asztal SET foglalt = 'I' WHERE asztal = ?;")),
          insert(d, QStringLiteral("INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, "
                                   "cikkazon, db, ar, fizetve, nyomtatva, torolve, storno, "
                                   "megjegyzes, knyom, rogzitve) VALUES (?, 1, ?, ?, 0, ?, 1, ?, "
                                   "'N', 'N', 'N', -1, '', 'N', '20:00:00');")),
          change(d, QStringLiteral("INSERT INTO valtozas (tipus, asztal) VALUES (?, ?);")),
          run(d, QStringLiteral("INSERT INTO konyhakor (asztal, pincer, felvett, allapot) VALUES "
                                "(?, ?, ?, 'F') RETURNING kor;")),
          runLines(d, QStringLiteral(
                          "INSERT INTO konyhasor (kor, rendelesazon, asztal, cikkazon, db, "
                          "megjegyzes, allapot, nyugtazva) SELECT ?, r.rendelesazon, r.asztal, "
                          "r.cikkazon, r.db, r.megjegyzes, 'F', 'N' FROM rendelma r WHERE "
                          "r.asztal = ? AND r.nyomtatva = 'N' AND r.fizetve = 'N' AND "
                          "r.torolve = 'N' AND NOT EXISTS (SELECT 1 FROM konyhasor h WHERE "
                          "h.rendelesazon = r.rendelesazon AND h.allapot = 'F') "
                          "ORDER BY r.rendelesazon;")),
          ticket(d, QStringLiteral("SELECT c.cikkszam_nev, s.db, s.megjegyzes, c.port1, c.port2, "
                                   "c.port3, c.port4 FROM konyhasor s JOIN cikkszam c ON "
                                   "(c.cikkazon = s.cikkazon) WHERE s.kor = ? ORDER BY s.sor;")),
          sentLines(d, QStringLiteral("UPDATE rendelma SET nyomtatva = 'I', knyom = 'I' WHERE "
                                      "rendelesazon IN (SELECT rendelesazon FROM konyhasor WHERE "
                                      "kor = ?);")),
          sentKitchen(d, QStringLiteral("UPDATE konyhasor SET allapot = 'K', kuldve = ? WHERE "
                                        "kor = ?;")),
          sentRun(d, QStringLiteral("UPDATE konyhakor SET allapot = 'K', kuldve = ? WHERE "
                                    "kor = ?;")) {}

    void take(int t, int waiter) {
        const QString now = isoDay() + QStringLiteral(" 20:00:00");
        {
            UnitOfWork uow(db);
            mark.run({t});
            insert.run({isoDay(), t, waiter, kOrderItem, kOrderPrice});
            change.run({QStringLiteral("rendeles"), t});
            uow.commit();
        }
        QVariant kor;
        QStringList text;
        {
            UnitOfWork uow(db);
            kor = run.first({t, waiter, now});
            runLines.run({kor, t});
            ticket.each({kor}, [&](const QSqlQuery& q) {
                text << QStringLiteral("%1 x %2 %3")
                            .arg(q.value(1).toString(), q.value(0).toString(),
                                 q.value(2).toString());
            });
            sentLines.run({kor});
            sentKitchen.run({now, kor});
            sentRun.run({now, kor});
            change.run({QStringLiteral("kuldes"), t});
            uow.commit();
        }
        benchmark::DoNotOptimize(text);
    }

    Database& db;
    Bare mark, insert, change, run, runLines, ticket, sentLines, sentKitchen, sentRun;
};

void OrderLineAction(benchmark::State& state, const BenchSetup& s) {
    const int t = kOrderTable;
    PanelStore program(s, QStringLiteral("order-program"), t);
    // The table's own waiter takes the order (no waiter or PIN is asked).
    program.store.app.beall.PincerKerdez = false;
    BareStore bare(s, QStringLiteral("order-bare"));
    BareOrder order(bare.store.db);
    const int waiter =
        bare.store.db.value(QStringLiteral("SELECT pincer FROM asztal WHERE asztal = ?;"), {t})
            .toInt();
    const Side programSide = [&] {
        program.store.ui.nextItem = kOrderItem;
        program.store.ui.nextItemPrice = kOrderPrice;
        const int before = program.panel.orderView()->model()->rowCount();
        const double ms = timed([&] {
            EnterOrderOnCurrentTable(program.store.app, program.panel);
            program.paint();
        });
        PanelStore::settle();
        const bool added = program.panel.orderView()->model()->rowCount() == before + 1;
        dropOrder(program.store.db);
        program.select(t);
        return added && program.ok() ? ms : -1;
    };
    const Side bareSide = [&] {
        const double ms = timed([&] {
            order.take(t, waiter);
            bare.reads.screen(bare.image, t);
        });
        dropOrder(bare.store.db);
        return ms;
    };
    sideBySide(state, programSide, bareSide);
}

// ---- settlement of a 20-line table, "Fizet,szabad" --------------------------

void SettlementAction(benchmark::State& state, const BenchSetup& s) {
    const int t = kBenchFreeTable;
    PanelStore program(s, QStringLiteral("settle-window-program"), 1);
    BareStore bare(s, QStringLiteral("settle-window-bare"));
    BareSettlement statements(bare.store.db);
    const Side programSide = [&] {
        FillTwentyLines(program.store.db);
        program.select(t);
        const double ms = timed([&] {
            SettleCurrentTableInCash(program.store.app, program.panel, CashSettlement::FreeTable);
            program.paint();
        });
        PanelStore::settle();
        const bool settled = program.panel.orderView()->model()->rowCount() == 0;
        return settled && program.ok() ? ms : -1;
    };
    const Side bareSide = [&] {
        FillTwentyLines(bare.store.db);
        return timed([&] {
            const std::vector<std::pair<QString, double>> groups = statements.run(t);
            bare.reads.screen(bare.image, t, groups);
        });
    };
    sideBySide(state, programSide, bareSide);
}

// ---- day close of the busy day (50,000 lines, all paid) ---------------------

// The closing copy: the busy day with every open line paid.
template <typename Store>
std::unique_ptr<Store> closingStore(const BenchSetup& s, const char* name) {
    auto store = std::make_unique<Store>(s, QString::fromLatin1(name));
    store->store.db.exec(QStringLiteral("UPDATE rendelma SET fizetve = 'I' WHERE fizetve = 'N';"));
    return store;
}

struct ClosingPanel : PanelStore {
    ClosingPanel(const BenchSetup& s, const QString& name) : PanelStore(s, name, 1) {}
};

void DayClose(benchmark::State& state, const BenchSetup& s) {
    const Side programSide = [&] {
        auto program = closingStore<ClosingPanel>(s, "dayclose-program");
        program->select(1);
        bool closed = false;
        const double ms = timed([&] {
            closed = CloseDay(program->store.app);
            // The main window's answer to the day change.
            program->panel.refreshDayState();
            program->panel.refresh();
            program->paint();
        });
        PanelStore::settle();
        return closed && program->ok() ? ms : -1;
    };
    const Side bareSide = [&] {
        auto bare = closingStore<BareStore>(s, "dayclose-bare");
        Database& db = bare->store.db;
        // Nothing open may be left; the lines move to the history with the
        // times of their kitchen sends and readiness; the kitchen's rows
        // forget the lines; the day is marked closed and the change logged.
        Bare open(db, QStringLiteral("SELECT 1 FROM rendelma WHERE fizetve = 'N' AND "
                                     "torolve = 'N' LIMIT 1;"));
        Bare move(db,
                  QStringLiteral(
                      "INSERT INTO rendeles (datum, muszak, asztal, pincer, rendeles, cikkazon, "
                      "db, ar, fizetve, torolve, storno, nyomtatva, megjegyzes, rogzitve, "
                      "kuldve, kesz, fizmod) SELECT r.datum, r.muszak, r.asztal, r.pincer, "
                      "r.rendeles, r.cikkazon, r.db, r.ar, r.fizetve, r.torolve, r.storno, "
                      "r.nyomtatva, r.megjegyzes, r.rogzitve, k.kuldve, k.kesz, r.fizmod FROM "
                      "rendelma r LEFT JOIN (SELECT rendelesazon, MIN(CASE WHEN allapot <> 'F' "
                      "THEN kuldve END) AS kuldve, MAX(kesz) AS kesz FROM konyhasor WHERE "
                      "rendelesazon IS NOT NULL GROUP BY rendelesazon) k ON (k.rendelesazon = "
                      "r.rendelesazon) WHERE r.datum IS NOT NULL ORDER BY r.rendelesazon;"));
        Bare forget(db, QStringLiteral("UPDATE konyhasor SET rendelesazon = NULL WHERE "
                                       "rendelesazon IS NOT NULL;"));
        // The made lines of runs with nothing left to make go to the
        // kitchen's history (the generated day has no voided lines).
        const QString done = QStringLiteral(
            "FROM konyhasor WHERE rendelesazon IS NULL AND allapot = 'E' AND kor NOT IN (SELECT "
            "kor FROM konyhasor WHERE allapot IN ('F', 'K'))");
        Bare keep(db, QStringLiteral("INSERT INTO konyhatortenet (sor, kor, asztal, cikkazon, db, "
                                     "megjegyzes, allapot, kuldve, kesz, nyugtazva, allomas) "
                                     "SELECT sor, kor, asztal, cikkazon, db, megjegyzes, allapot, "
                                     "kuldve, kesz, nyugtazva, allomas ") +
                          done + QLatin1Char(';'));
        Bare drop(db, QStringLiteral("DELETE ") + done + QLatin1Char(';'));
        Bare empty(db, QStringLiteral("DELETE FROM rendelma;"));
        Bare closed(db, QStringLiteral("UPDATE naplezar SET lezarva = 'I';"));
        Bare change(db, QStringLiteral("INSERT INTO valtozas (tipus, asztal) VALUES "
                                       "('napzaras', 0);"));
        // The day's sums by item, by waiter and by table, for the lists.
        struct Aspect {
            const char* select;
            const char* group;
        };
        std::vector<std::unique_ptr<Bare>> sums;
        for (const Aspect& a : {Aspect{"'C', cikkazon, NULL", "cikkazon"},
                                Aspect{"'P', pincer, fizmod", "pincer, fizmod"},
                                Aspect{"'A', asztal, fizmod", "asztal, fizmod"}})
            sums.push_back(std::make_unique<Bare>(
                db, QStringLiteral("INSERT INTO napforgalom (szempont, kulcs, fizmod, datum, "
                                   "muszak, fizetve, torolve, db, osszeg) SELECT %1, datum, "
                                   "muszak, fizetve, torolve, SUM(db), SUM(db * ar) FROM "
                                   "rendelma WHERE datum IS NOT NULL GROUP BY %2, datum, "
                                   "muszak, fizetve, torolve;")
                        .arg(QLatin1String(a.select), QLatin1String(a.group))));
        // The closing day's month summed again from its day rows.
        const QDate month(BenchOpenDay().year(), BenchOpenDay().month(), 1);
        const QVariantList monthParams = {month.toString(Qt::ISODate),
                                          month.addMonths(1).addDays(-1).toString(Qt::ISODate)};
        Bare dropMonth(db, QStringLiteral("DELETE FROM haviforgalom WHERE datum = ?;"));
        Bare sumMonth(db, QStringLiteral("INSERT INTO haviforgalom (datum, szempont, kulcs, "
                                         "fizmod, fizetve, torolve, db, osszeg) SELECT ?, "
                                         "szempont, kulcs, fizmod, fizetve, torolve, SUM(db), "
                                         "SUM(osszeg) FROM napforgalom WHERE datum BETWEEN ? AND "
                                         "? GROUP BY szempont, kulcs, fizmod, fizetve, torolve;"));
        return timed([&] {
            {
                UnitOfWork uow(db);
                if (open.run() != 0)
                    return;
                move.run();
                for (const auto& sum : sums)
                    sum->run();
                dropMonth.run({monthParams[0]});
                sumMonth.run({monthParams[0], monthParams[0], monthParams[1]});
                forget.run();
                keep.run();
                drop.run();
                empty.run();
                closed.run();
                change.run();
                uow.commit();
            }
            bare->reads.screen(bare->image, 1);
        });
    };
    sideBySide(state, programSide, bareSide);
}

} // namespace

void RegisterPanelFlows(const BenchSetup& s) {
    AddFlow(s, "board_refresh", BoardRefresh, 0);
    AddFlow(s, "floor_plan", FloorPlanRefresh, 0);
    AddFlow(s, "order_line", OrderLineAction, 0);
    AddFlow(s, "settlement_20_lines", SettlementAction, 50);
    AddFlow(s, "day_close", DayClose, 10);
}
