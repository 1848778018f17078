#include "service/DayCycle.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DaySummary.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/Rights.h"
#include "core/RowReader.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "print/ListFrame.h"
#include "print/TextOutput.h"
#include "reports/DayClosing.h"
#include "service/KitchenFlow.h"
#include "service/NtakMonitor.h"
#include "service/NtakOutbox.h"

#include <QSqlQuery>

namespace {

QString dottedDate(const QDate& d) {
    return FormatDate(d, QStringLiteral("yyyy.mm.dd"));
}

// "2011.01.05 2. műszak"
QString shiftName(const QDate& d, int shift) {
    return QStringLiteral("%1 %2. műszak").arg(dottedDate(d)).arg(shift);
}

// Any table of the day still has an unpaid, not deleted line: the day cannot close.
bool refuseUnpaidLines(AppContext& app) {
    if (SqlInt(app.db,
               QStringLiteral("SELECT COUNT(fizetve) FROM rendelma WHERE (fizetve='N') AND "
                              "(torolve='N');"),
               0) == 0)
        return false;
    app.ui.ErrorBox(QStringLiteral("Van még kifizetetlen rendelés. Zárás sikertelen."));
    return true;
}

} // namespace

bool FindOpenShift(Database& db, QDate& date, int& shift) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT naplezar.* FROM naplezar WHERE lezarva='N';"));
    if (!q.next())
        return false;
    const QDate openDate = DateFromStore(q.value(QStringLiteral("nap")));
    const int openShift = q.value(QStringLiteral("muszak")).toInt();
    q.finish();
    if (openDate == date && openShift == shift)
        return false;
    date = openDate;
    shift = openShift;
    return true;
}

bool IsShiftClosed(Database& db, int shift, const QDate& date) {
    return SqlStr(db, QStringLiteral("SELECT lezarva FROM naplezar WHERE nap = ? AND muszak = ?;"),
                  {}, {date, shift}) == QLatin1String("I");
}

void RefreshDayState(AppContext& app) {
    app.state.DayClosed = app.state.HasOpenDay() &&
                          IsShiftClosed(app.db, app.state.CurrentShift, app.state.BusinessDate);
}

namespace {

// How a still-open shift shown instead of the chosen one is told: at start-up
// the program simply goes on with it (information); asked for by "Új nap" it
// refuses what was asked.
enum class OpenShiftNote { Info, Refusal };

bool openDayShift(AppContext& app, int shift, const QDate& date, OpenShiftNote note) {
    if (date > app.clock.today()) {
        app.ui.ErrorBox(QStringLiteral("Helytelen dátum, következő nap nem nyitható."));
        return false;
    }
    try {
        QDate day = date;
        int sh = shift;
        if (FindOpenShift(app.db, day, sh)) {
            app.state.BusinessDate = day;
            app.state.CurrentShift = sh;
            const QString text = QStringLiteral("Van még nyitott nap: ") + dottedDate(day) +
                                 QStringLiteral(" Először le kell zárni.");
            if (note == OpenShiftNote::Info)
                app.ui.InfoBox(text);
            else
                app.ui.ErrorBox(text);
        } else {
            UnitOfWork uow(app.db);
            if (SqlInt(
                    app.db,
                    QStringLiteral("SELECT COUNT(*) FROM naplezar WHERE nap = ? AND muszak = ?;"),
                    0, {date, shift}) == 0) {
                ExecSql(app.db,
                        QStringLiteral(
                            "INSERT INTO naplezar (nap, muszak, lezarva) VALUES (?, ?, 'N');"),
                        {date, shift});
            }
            uow.commit();
            app.state.BusinessDate = date;
            app.state.CurrentShift = shift;
        }
        RefreshDayState(app);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
    return true;
}

} // namespace

bool OpenDayShift(AppContext& app, int shift, const QDate& date) {
    return openDayShift(app, shift, date, OpenShiftNote::Info);
}

int NextShiftOfDay(Database& db, const QDate& date) {
    return SqlInt(db, QStringLiteral("SELECT MAX(muszak) FROM naplezar WHERE nap = ?;"), 0,
                  {date}) +
           1;
}

bool IsLatestDay(Database& db, const QDate& date) {
    return SqlInt(db, QStringLiteral("SELECT COUNT(*) FROM naplezar WHERE nap > ?;"), 0, {date}) ==
           0;
}

bool NewDay(AppContext& app) {
    const QDate today = app.clock.today();
    QDate day = today;
    int shift = 1;
    if (!app.ui.AskDayAndShift(day, shift))
        return false;
    const QString chosen = shiftName(day, shift);
    if (day > today) {
        app.ui.ErrorBox(QStringLiteral("Helytelen dátum, következő nap nem nyitható.\r\nMa %1 "
                                       "van: a(z) %2 napot csak azon a napon lehet megnyitni. Ha "
                                       "a mai napot tévedésből zárta le, válassza a mai dátumot, "
                                       "és a program a nap egy további műszakját nyitja meg.")
                            .arg(dottedDate(today), dottedDate(day)));
        return false;
    }
    try {
        QDate openDay = day;
        int openShift = shift;
        // Another open shift is shown instead, with its own message.
        if (FindOpenShift(app.db, openDay, openShift))
            return openDayShift(app, shift, day, OpenShiftNote::Refusal);
        if (!IsShiftClosed(app.db, shift, day)) {
            if (app.state.BusinessDate == day && app.state.CurrentShift == shift &&
                SqlInt(
                    app.db,
                    QStringLiteral("SELECT COUNT(*) FROM naplezar WHERE nap = ? AND muszak = ?;"),
                    0, {day, shift}) > 0) {
                app.ui.InfoBox(
                    QStringLiteral("A(z) %1 már nyitva van, rendelni lehet rá.").arg(chosen));
                return false;
            }
            return OpenDayShift(app, shift, day);
        }
        // A closed shift of the last day worked (a day closed by mistake): the
        // same day goes on in a further shift.
        if (IsLatestDay(app.db, day)) {
            const int next = NextShiftOfDay(app.db, day);
            if (app.ui.ConfirmBox(QStringLiteral("A(z) %1 már le van zárva, újra nem nyitható.\r\n"
                                                 "Megnyissam ugyanennek a napnak egy további "
                                                 "műszakját: %2?")
                                      .arg(chosen, shiftName(day, next)),
                                  QStringLiteral("Megerősítés")))
                return OpenDayShift(app, next, day);
        }
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    const bool shown = OpenDayShift(app, shift, day);
    app.ui.InfoBox(QStringLiteral("A(z) %1 le van zárva: megtekinthető, de rendelni, fizetni "
                                  "nem lehet rá.")
                       .arg(chosen));
    return shown;
}

bool CloseDay(AppContext& app) {
    if (!CheckRight(app, Right::DayClose))
        return false;
    std::vector<DaySummaryLine> summary;
    QDate summaryDay;
    try {
        if (refuseUnpaidLines(app))
            return false;
        // The owner hears of NTAK messages not through yet; the close goes on.
        WarnNtakUnsentAtDayClose(app);
        if (!app.ui.ConfirmBox(QStringLiteral("Valóban lezárjam a napot?"),
                               QStringLiteral("Megerősítés")))
            return false;
        // One unit: a failure half-way leaves the day exactly as it was.
        UnitOfWork uow(app.db);
        // A line settled on another workstation meanwhile is checked again inside the lock.
        if (refuseUnpaidLines(app))
            return false;
        QDate closing;
        int closingShift = 0;
        const bool dayOpen = FindOpenShift(app.db, closing, closingShift);
        // The day being closed: its summary is made once its lines are all
        // in the history.
        QDate day = DateFromStore(
            app.db.value(QStringLiteral("SELECT MIN(nap) FROM naplezar WHERE lezarva='N';")));
        if (!day.isValid())
            day = app.state.BusinessDate;
        // Only the open shifts change: the closed days' rows stay untouched.
        ExecSql(app.db, QStringLiteral("UPDATE naplezar SET lezarva='I' WHERE lezarva='N';"));
        // Every column the history shares with the open lines is copied (built
        // from the schema, so a column added to both is never dropped); the
        // kitchen's send and ready times are summed per line once and joined,
        // not looked up twice for every line of the day.
        const QStringList copied =
            SharedColumns(QStringLiteral("rendelma"), QStringLiteral("rendeles"),
                          {QStringLiteral("rendelesazon")});
        QStringList into = copied;
        QStringList values;
        for (const QString& c : copied)
            values << QStringLiteral("rendelma.") + c;
        into << QStringLiteral("kuldve") << QStringLiteral("kesz");
        values << QStringLiteral("konyha.kuldve") << QStringLiteral("konyha.kesz");
        ExecSql(app.db,
                QStringLiteral(
                    "INSERT INTO rendeles (%1) SELECT %2 FROM rendelma LEFT OUTER JOIN (SELECT "
                    "rendelesazon, MIN(CASE WHEN allapot <> 'F' THEN kuldve END) AS kuldve, "
                    "MAX(kesz) AS kesz FROM konyhasor WHERE rendelesazon IS NOT NULL GROUP BY "
                    "rendelesazon) konyha ON (konyha.rendelesazon = rendelma.rendelesazon) "
                    "WHERE rendelma.datum IS NOT NULL ORDER BY rendelma.rendelesazon;")
                    .arg(into.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
        // The lists of closed days read the day's sums, made with the history.
        SummarizeClosingLines(app.db);
        KitchenDayClosed(app.db, app.clock.now());
        // The day's close for NTAK, with the day's lines still in both tables.
        if (dayOpen)
            WriteDayClose(app, closing);
        ExecSql(app.db, QStringLiteral("DELETE FROM rendelma;"));
        if (day.isValid()) {
            summary = BuildDaySummary(app, day);
            StoreDaySummary(app.db, day, summary);
            summaryDay = day;
        }
        uow.commit();
        // The bill numbers start again at 1: the last bill is gone with the lines.
        app.state.LastBillNo = -1;
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    app.ui.InfoBox(QStringLiteral("A nap lezárása kész."));
    RefreshDayState(app);
    // The day summary, kept with the day, through the preview.
    if (summaryDay.isValid())
        PrintText(app, DaySummaryText(app, summaryDay, summary), 1, true);
    return true;
}

QStringList OpenShiftLines(Database& db) {
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT\n nap, muszak\nFROM naplezar\nWHERE "
                                         "lezarva='N'\nORDER BY 1;"));
    const RowReader field(q);
    while (q.next()) {
        out << dottedDate(DateFromStore(field["nap"])) + QStringLiteral(": ") +
                   QString::number(field["muszak"].toInt()) + QStringLiteral(". műszak");
    }
    return out;
}

void PrintOpenShifts(AppContext& app) {
    if (!CheckRight(app, Right::Print))
        return;
    QStringList list;
    try {
        const QStringList body = OpenShiftLines(app.db);
        AddListHeader(app, list, QStringLiteral("Le nem zárt műszakok"));
        list += body;
        AddListFooter(app, list);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return;
    }
    PrintText(app, list, 1, true);
}

QDate OldDataProposal(const QDate& today) {
    // QDate::addMonths clamps to the length of the month: 31 May gives the last of February.
    return today.addMonths(-3);
}

QDate OldDataFirstKeptDay(AppContext& app) {
    QDate first = app.clock.today();
    if (app.state.BusinessDate.isValid() && app.state.BusinessDate < first)
        first = app.state.BusinessDate;
    const QVariant v =
        app.db.value(QStringLiteral("SELECT MIN(nap) AS nap FROM naplezar WHERE lezarva='N';"));
    if (v.isValid() && !v.isNull()) {
        const QDate open = DateFromStore(v);
        if (open.isValid() && open < first)
            first = open;
    }
    return first;
}

bool DeleteOldData(AppContext& app) {
    if (!CheckRight(app, Right::Admin))
        return false;
    QDate limit = OldDataProposal(app.clock.today());
    if (!app.ui.AskDate(limit))
        return false;
    // The open day and everything after it are the working data, never history.
    const QDate kept = OldDataFirstKeptDay(app);
    if (limit >= kept) {
        app.ui.ErrorBox(QStringLiteral("A régi adatok csak a nyitott nap (%1) előtti napig "
                                       "törölhetők. Válasszon korábbi dátumot!")
                            .arg(dottedDate(kept)));
        return false;
    }
    if (!app.ui.ConfirmBoxDefaultNo(QStringLiteral("Valóban töröljem a régi adatokat?\r\nA "
                                                   "művelet végleges törlést eredményez!"),
                                    QStringLiteral("Megerősítés")))
        return false;
    struct Step {
        const char* label;
        const char* count;
        const char* remove;
        bool byMovement;
    };
    static const Step steps[] = {
        {"eladott tétel", "SELECT COUNT(*) FROM rendeles WHERE datum<=?;",
         "DELETE FROM rendeles WHERE datum<=?;", false},
        // The tenders of the deleted days' bills go with their lines.
        {"fizetés", "SELECT COUNT(*) FROM fizetes WHERE datum<=?;",
         "DELETE FROM fizetes WHERE datum<=?;", false},
        {"fizetésjavítás", "SELECT COUNT(*) FROM fizetesjavitas WHERE datum<=?;",
         "DELETE FROM fizetesjavitas WHERE datum<=?;", false},
        // The sums of the deleted days go with their lines.
        {"napi összesítő sor", "SELECT COUNT(*) FROM napforgalom WHERE datum<=?;",
         "DELETE FROM napforgalom WHERE datum<=?;", false},
        // The month of the limit keeps its later days: its sums are made
        // again from them below.
        {"havi összesítő sor", "SELECT COUNT(*) FROM haviforgalom WHERE datum<=?;",
         "DELETE FROM haviforgalom WHERE datum<=?;", false},
        {"raktármozgás", "SELECT COUNT(*) FROM mozgas WHERE mozgas<=?;",
         "DELETE FROM mozgas WHERE mozgas<=?;", true},
        {"raktármozgás sor", "SELECT COUNT(*) FROM mozgas_sorok WHERE mozgas<=?;",
         "DELETE FROM mozgas_sorok WHERE mozgas<=?;", true},
        {"nap és műszak", "SELECT COUNT(*) FROM naplezar WHERE nap<=?;",
         "DELETE FROM naplezar WHERE nap<=?;", false},
        {"kassza tétel", "SELECT COUNT(*) FROM cassa WHERE datum<=?;",
         "DELETE FROM cassa WHERE datum<=?;", false},
        // The drawer counts and the kept day summaries of the deleted days.
        {"kasszazárás", "SELECT COUNT(*) FROM kasszazaras WHERE datum<=?;",
         "DELETE FROM kasszazaras WHERE datum<=?;", false},
        {"kinyomtatott napi összesítő sor", "SELECT COUNT(*) FROM napiosszesito WHERE datum<=?;",
         "DELETE FROM napiosszesito WHERE datum<=?;", false},
        {"szobafoglalás", "SELECT COUNT(*) FROM szobafoglal WHERE datum<=?;",
         "DELETE FROM szobafoglal WHERE datum<=?;", false},
        // Unpaid room charges are what the guest still owes: they stay.
        {"szoba számla tétel",
         "SELECT COUNT(*) FROM szobarendel WHERE datum<=? AND (fizetve='I' OR torolve='I');",
         "DELETE FROM szobarendel WHERE datum<=? AND (fizetve='I' OR torolve='I');", false},
        // The kitchen's finished lines (made, or voided and seen) of closed
        // days: the day close moved them to their history. A line still with
        // the kitchen belongs to a card on a screen and stays with it.
        {"konyhai tétel", "SELECT COUNT(*) FROM konyhatortenet WHERE SUBSTR(kuldve, 1, 10)<=?;",
         "DELETE FROM konyhatortenet WHERE SUBSTR(kuldve, 1, 10)<=?;", false},
    };
    QStringList done;
    try {
        UnitOfWork uow(app.db);
        const int n = SqlInt(
            app.db, QStringLiteral("SELECT MAX(mozgas) FROM mozgas WHERE datum<=?;"), 0, {limit});
        for (const Step& st : steps) {
            const QVariantList params{st.byMovement ? QVariant(n) : QVariant(limit)};
            const int count = SqlInt(app.db, QString::fromUtf8(st.count), 0, params);
            ExecSql(app.db, QString::fromUtf8(st.remove), params);
            done << QStringLiteral("%1: %2").arg(QString::fromUtf8(st.label)).arg(count);
        }
        RefreshMonthSummaries(app.db, limit, limit);
        uow.commit();
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    app.ui.InfoBox(QStringLiteral("A régi adatok törölve %1 napig.\r\n").arg(dottedDate(limit)) +
                   done.join(QStringLiteral("\r\n")));
    return true;
}
