/*
 * Drives a till's send to the kitchen through the flows of KitchenFlow.h, in this order:
 * TakeKitchenRun and FinishPaperlessRun share one committed unit of work, SendKitchenRun then
 * prints the run's tickets outside it, asks the waiter about tickets that did not print, and ends
 * the run with FinishKitchenRun. The one shared state is the process-wide set `printing`, guarded
 * by `printingLock` and filled by PrintingRun only while SendKitchenRun runs.
 * HandOnAbandonedKitchenRuns reads that set to skip the runs this program is printing. Reprints,
 * storno tickets and the start-up offer reuse the same ticket printing (PrintKitchenRun) without a
 * new run.
 */
#include "service/KitchenRuns.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/UnitOfWork.h"
#include "print/KitchenTickets.h"
#include "service/KitchenFlow.h"

#include <QMutex>
#include <QSet>
#include <QStringList>

namespace {

// PrinterUse counts printers 1..kTicketPrinters; a number in this range that no station lists is
// treated as a paper printer.
constexpr int kTicketPrinters = 4; // the printers a kitchen ticket can go to

// The output keeps the input's order, so out[i] is the ticket line of run[i]; SendKitchenRun and
// FinishPaperlessRun pair lines[i] with run.lines[i].lineId by that index. knyom is kept only when
// keepKnyom is true and the run line has it; the reprint and the paper judgement pass false.
std::vector<KitchenLine> TicketLines(const std::vector<KitchenRunLine>& run, bool keepKnyom) {
    std::vector<KitchenLine> out;
    for (const KitchenRunLine& r : run) {
        KitchenLine l;
        l.rendelesazon = r.rendelesazon;
        l.cikkNev = r.itemName;
        l.db = r.qty;
        l.megjegyzes = r.remark;
        l.knyom = keepKnyom && r.knyom;
        for (int i = 0; i < 4; ++i)
            l.ports[i] = r.ports[i];
        out.push_back(l);
    }
    return out;
}

// An empty printers list gives false, so when no ticket failed every line counts as delivered.
bool OnAnyOf(const KitchenLine& l, const QList<int>& printers) {
    for (int n : printers)
        if (l.isForPrinter(n))
            return true;
    return false;
}

// The runs this program is printing now, whatever thread prints them.
QMutex printingLock;
// Process-wide; read or changed only while printingLock is held.
QSet<qint64> printing;

// Marks a run as printing for the lifetime of the object. The destructor removes the mark even
// when printing or finishing throws. Copying is deleted so each insert is matched by exactly one
// remove.
class PrintingRun {
public:
    explicit PrintingRun(qint64 runId) : runId_(runId) {
        QMutexLocker lock(&printingLock);
        printing.insert(runId_);
    }
    ~PrintingRun() {
        QMutexLocker lock(&printingLock);
        printing.remove(runId_);
    }
    PrintingRun(const PrintingRun&) = delete;
    PrintingRun& operator=(const PrintingRun&) = delete;

private:
    qint64 runId_;
};

} // namespace

bool KitchenRunPrinting(qint64 runId) {
    QMutexLocker lock(&printingLock);
    return printing.contains(runId);
}

QString UnfinishedRunMessage() {
    return QStringLiteral("Nem nyomtatott blokk: a konyhai blokk még nem lett kinyomtatva. A "
                          "kiszolgáló kinyomtatja, vagy a tételek az asztal következő "
                          "küldésével mennek.");
}

// Example: a run of three lines where only the second is for printer 2, and PrintKitchenRun
// reports printer 2 as failed. The second line goes to `missing` and the first and third to
// `delivered`. If the waiter answers No, FinishKitchenRun gets those two lines and the function
// returns 1. If Yes, all three are delivered and it returns 0. If the finish is refused, the
// message is shown and all three count as unsent.
int SendKitchenRun(AppContext& app, const KitchenRun& run) {
    // Set before printing starts, so a server's HandOnAbandonedKitchenRuns in this process cannot
    // print the same run at the same time.
    const PrintingRun mark(run.runId);
    const std::vector<KitchenLine> lines = TicketLines(run.lines, true);
    const QList<int> failed =
        PrintKitchenRun(app, run.tableId, lines, PaperlessPrinters(app.db), {}, run.tableName);
    QList<int> delivered;
    QStringList missing;
    for (size_t i = 0; i < lines.size(); ++i) {
        const KitchenLine& l = lines[i];
        if (OnAnyOf(l, failed))
            missing << QStringLiteral("  %1 x %2").arg(FormatGeneral(l.db), l.cikkNev.trimmed());
        else
            delivered << run.lines[i].lineId;
    }
    // The dialog defaults to No, which leaves the missing lines unsent so that the table's next
    // send prints them again.
    if (!missing.isEmpty() &&
        app.ui.ConfirmBoxDefaultNo(
            QStringLiteral("A konyhai blokk nem lett kinyomtatva, ezek a tételek nem jutottak el "
                           "a konyhára:\r\n%1\r\n\r\nElveti a blokkot?\r\nIgen: a tételek "
                           "elküldöttnek számítanak.\r\nNem: a tételek küldetlenek maradnak, a "
                           "következő küldéssel újra nyomtatódnak.")
                .arg(missing.join(QStringLiteral("\r\n"))),
            QStringLiteral("Konyhai blokk"))) {
        delivered.clear();
        for (const KitchenRunLine& l : run.lines)
            delivered << l.lineId;
    }
    // Called on every path, even with an empty delivered list, so the run always ends here and its
    // unsent lines are freed for the next run.
    const KitchenResult r = FinishKitchenRun(app, run.runId, delivered);
    if (!r.ok) {
        app.ui.WarningBox(r.message);
        return int(run.lines.size());
    }
    return int(run.lines.size()) - int(delivered.size());
}

namespace {

// What the stations make of the four ticket printers: which keep paper
// (every printer on no station prints paper) and which show on a screen.
struct PrinterUse {
    QSet<int> paper;
    QSet<int> onScreen;

    // One read of the stations: a printer prints paper unless every station
    // that shows it is without paper (as PaperlessPrinters judges).
    explicit PrinterUse(Database& db) {
        for (const KitchenStation& s : LoadStations(db))
            for (int n : s.printers) {
                onScreen.insert(n);
                if (s.paper)
                    paper.insert(n);
            }
        for (int n = 1; n <= kTicketPrinters; ++n)
            if (!onScreen.contains(n))
                paper.insert(n);
    }
    bool needsPaper(const KitchenLine& l) const {
        for (int n : paper)
            if (l.isForPrinter(n))
                return true;
        return false;
    }
    bool shown(const KitchenLine& l) const {
        for (int n : onScreen)
            if (l.isForPrinter(n))
                return true;
        return false;
    }
};

} // namespace

// Example: line A is for printer 1, which only a station without paper shows; line B is for
// printer 2, which no station shows, so B needs paper. Then paperless is {A}, screenWaits is true
// and paperShown is false, so A is finished and B goes to a new run. If a station with paper also
// showed printer 2, paperShown would be true and the run would be left whole. A line for no
// printer at all counts as paperless, but it does not make a screen wait.
void FinishPaperlessRun(AppContext& app, KitchenRun& run) {
    if (run.runId == 0)
        return;
    const PrinterUse use(app.db);
    const std::vector<KitchenLine> lines = TicketLines(run.lines, false);
    QList<int> paperless;
    bool paperShown = false;
    bool screenWaits = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!use.needsPaper(lines[i])) {
            paperless << run.lines[i].lineId;
            screenWaits = screenWaits || use.shown(lines[i]);
        } else if (use.shown(lines[i])) {
            paperShown = true;
        }
    }
    // True also when every line is for no printer; such a run is finished without any ticket.
    const bool whole = paperless.size() == qsizetype(run.lines.size());
    // A run is split only for a screen that would wait for the paper, and
    // not when a screen shows a paper line too: it would get one order as
    // two cards, the later one marked as an addition.
    if (paperless.isEmpty() || (!whole && (paperShown || !screenWaits)))
        return;
    const KitchenResult finished = FinishKitchenRun(app, run.runId, paperless);
    if (!finished.ok)
        throw DbError(finished.message);
    const int table = run.tableId;
    // Cleared first, so a whole run leaves runId 0 and the caller prints nothing. Otherwise the
    // lines the finish left unsent are taken into a new run inside the same unit of work.
    run = KitchenRun{};
    // The paper lines left the finished run unsent: a run of their own waits
    // for the printers, so a printer that does not answer holds up no screen.
    if (!whole)
        run = TakeKitchenRun(app, table);
}

// SendKitchenRun runs only after the commit, so printing and the waiter's dialog happen outside
// any unit of work. A DbError before the commit leaves the unit of work uncommitted and is shown
// in a box; the count of unsent lines is not used here.
void PrintKitchenTickets(AppContext& app, int asztal) {
    try {
        // With no paper ticket between them, the run is taken and sent in
        // one unit of work: one commit.
        KitchenRun run;
        {
            UnitOfWork uow(app.db);
            run = TakeKitchenRun(app, asztal);
            FinishPaperlessRun(app, run);
            uow.commit();
        }
        if (run.runId != 0)
            SendKitchenRun(app, run);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
}

// LastKitchenRun reads the run from the store, and FinishKitchenRun is not called, so a reprint
// changes no line state. Failed printers are ignored.
bool ReprintKitchenTickets(AppContext& app, int asztal) {
    const KitchenRun run = LastKitchenRun(app.db, asztal);
    if (run.lines.empty()) {
        app.ui.InfoBox(QStringLiteral("Ennél az asztalnál nincs újranyomtatható konyhai blokk."));
        return false;
    }
    // A reprint shows every line of the run again, text tickets included.
    PrintKitchenRun(app, asztal, TicketLines(run.lines, false), PaperlessPrinters(app.db));
    return true;
}

// knyom is cleared on every loaded line before printing. The result is true only when
// PrintKitchenRun reports no failed printer.
bool PrintStornoTicket(AppContext& app, int rendelesazon, int asztal) {
    std::vector<KitchenLine> lines = LoadKitchenLinesByKey(app.db, {rendelesazon});
    for (KitchenLine& l : lines)
        l.knyom = false;
    const QList<int> failed =
        PrintKitchenRun(app, asztal, lines, PaperlessPrinters(app.db), QStringLiteral("STORNÓ"));
    if (failed.isEmpty())
        return true;
    app.ui.WarningBox(QStringLiteral("A STORNÓ blokk nem lett kinyomtatva: szóljon a "
                                     "konyhának, hogy a tételt ne készítse el."));
    return false;
}

// Declining calls FinishKitchenRun with an empty list, so every line of the run leaves it unsent.
// A DbError from any run stops the loop, and the error is shown once.
void OfferUnfinishedKitchenRuns(AppContext& app) {
    try {
        for (const KitchenRun& run : UnfinishedKitchenRuns(app.db)) {
            // The table name is read here because the waiter is shown it; an unknown table gives
            // an empty name.
            const QString table = app.db
                                      .value(QStringLiteral("SELECT asztal_nev FROM asztal WHERE "
                                                            "asztal = ?;"),
                                             {run.tableId})
                                      .toString()
                                      .trimmed();
            QStringList items;
            for (const KitchenRunLine& l : run.lines)
                items
                    << QStringLiteral("  %1 x %2").arg(FormatGeneral(l.qty), l.itemName.trimmed());
            if (app.ui.ConfirmBox(
                    QStringLiteral("A(z) %1 asztal %2-kor felvett konyhai blokkja nem lett "
                                   "kinyomtatva:\r\n%3\r\n\r\nKinyomtatja most?\r\n(Nem: a tételek "
                                   "küldetlenek maradnak, az asztal következő küldésével mennek.)")
                        .arg(table, FormatDate(run.takenAt, QStringLiteral("hh:nn")),
                             items.join(QStringLiteral("\r\n"))),
                    QStringLiteral("Konyhai blokk")))
                SendKitchenRun(app, run);
            else {
                const KitchenResult r = FinishKitchenRun(app, run.runId, {});
                if (!r.ok)
                    app.ui.WarningBox(r.message);
            }
        }
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
}

// Only runs taken at least kAbandonedRunSeconds (90) ago are printed, and those SendKitchenRun is
// printing in this process are skipped. DbError is not caught here. The count includes runs whose
// tickets failed and whose lines stayed unsent.
int HandOnAbandonedKitchenRuns(AppContext& app) {
    int handed = 0;
    for (const KitchenRun& run :
         UnfinishedKitchenRuns(app.db, app.clock.now().addSecs(-kAbandonedRunSeconds))) {
        if (KitchenRunPrinting(run.runId))
            continue;
        SendKitchenRun(app, run);
        ++handed;
    }
    return handed;
}
