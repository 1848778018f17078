#pragma once

// The kitchen: stations, the state of every order line the kitchen has, the
// order runs that send lines there, and the change log that tells every till
// and screen what changed. Plain data in, results out: the windows of `pos`
// and the request handlers of `posweb` call the same functions, and no rule
// lives anywhere else.
//
// Line states: a line enters the kitchen when its order run is sent (its paper
// ticket printed, or the run taken by stations without paper); a cook bumps
// it ready, may recall it (back to sent); a storno of a line the kitchen has
// voids it, and the cook acknowledges the void. Every unit of work that
// changes open order lines or kitchen states writes one change-log row per
// change (an increasing sequence number, a kind and the table) and, on a
// database server, notifies the channel kChangeChannel before it commits
// (core/ChangeNotes.h).

#include "core/ChangeNotes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <vector>

class Database;
struct AppContext;

// Longest client operation id a device may send.
inline constexpr int kClientOpIdWidth = 64;

// ---- Stations -------------------------------------------------------------

// A kitchen screen: shows the lines whose items name one of its printer
// numbers (the port1..port4 routing of the paper tickets). Without paper the
// station's printers print no ticket: the screen is the ticket. Cards older
// than lateMinutes show as late, older than veryLateMinutes as very late.
struct KitchenStation {
    int id = 0; // 0: not stored yet
    QString name;
    QList<int> printers; // 1..4, sorted, at least one
    bool paper = true;
    int lateMinutes = 10;
    int veryLateMinutes = 20;
};

// Every station in name order.
std::vector<KitchenStation> LoadStations(Database& db);
// The station, or one with id 0 when there is none with that key.
KitchenStation LoadStation(Database& db, int stationId);

// The outcome of a flow a window or a device calls: ok, or a Hungarian
// refusal in message. seq is the change-log sequence the change was written
// under (0 when nothing changed); id is the key of what was made, if any.
struct KitchenResult {
    bool ok = false;
    QString message;
    qint64 seq = 0;
    int id = 0;
    // Refused because the operation id was used by a different request.
    bool conflict = false;
};
// The result of a device's operation (the same shape).
using DeviceOpResult = KitchenResult;

// Stores a new station (id 0) or changes one. Refused with a message when the
// name is empty or taken, a printer number is outside 1..4 or none is given,
// or the thresholds are not 1 <= late < very late <= 999.
KitchenResult SaveStation(AppContext& app, const KitchenStation& station);
// Deletes the station; its lines stay in the kitchen history.
KitchenResult DeleteStation(AppContext& app, int stationId);

// ---- What the screens show ------------------------------------------------

struct KitchenCardLine {
    int lineId = 0;      // the kitchen line's own key (stays after the day close)
    int orderLineId = 0; // the open order line (rendelesazon); 0 once the day is closed
    QString itemName;
    int qty = 0;
    QString remark;
    enum State { Sent, Ready, Voided } state = Sent;
    QDateTime sentAt;
    QDateTime readyAt; // invalid unless ready
    bool voidAcked = false;
};

// One send of one table: the lines of one order run now at one table (a move
// or split takes lines to another table's card of the same run).
struct KitchenCard {
    qint64 runId = 0;
    int tableId = 0;
    QString tableName;
    QString waiterName;
    QDateTime sentAt;
    bool addition = false; // a later send to the same table: "PÓTRENDELÉS"
    std::vector<KitchenCardLine> lines;
};

// The station's cards that have any line still to make or a void not yet
// acknowledged, oldest first; each card lists all its lines for the station.
std::vector<KitchenCard> StationCards(Database& db, int stationId);
// The station's last bumped lines, the latest first (for "Visszahív").
std::vector<KitchenCardLine> RecentlyBumped(Database& db, int stationId, int limit = 20);

// ---- Cooks' operations (devices and windows alike) -------------------------
//
// lineIds are KitchenCardLine::lineId values of lines the station shows.
// clientOpId is an id the device made (1..64 characters; empty from a window:
// then nothing is remembered). The operation and its result are stored in
// the same unit of work; the same id again returns the first result and
// changes nothing, and the id of a different request (other lines, another
// operation or station, a waiter's id) is refused with conflict set. A line already in the asked
// state is left as it is; a line the station does not show is refused.

// Marks sent lines ready (now).
KitchenResult BumpLines(AppContext& app, int stationId, const QList<int>& lineIds,
                        const QString& clientOpId);
// Takes ready lines back to sent.
KitchenResult RecallLines(AppContext& app, int stationId, const QList<int>& lineIds,
                          const QString& clientOpId);
// Acknowledges voided lines: they leave the screen.
KitchenResult AckVoids(AppContext& app, int stationId, const QList<int>& lineIds,
                       const QString& clientOpId);

// ---- The till side --------------------------------------------------------

// Kitchen state of the open order lines of a table, for the order view:
// the keys (rendelesazon) of the lines that are ready.
QList<int> ReadyOrderLines(Database& db, int asztal);
// The tables that have open lines ready in the kitchen.
QList<int> TablesWithReadyLines(Database& db);

// One order run: the lines of one send of one table. Lines with no printer
// at all, and lines only for stations without paper, need no ticket.
struct KitchenRunLine {
    int lineId = 0; // the kitchen line (KitchenCardLine::lineId)
    int rendelesazon = 0;
    int cikkazon = 0;
    QString itemName;
    int qty = 0;
    QString remark;
    bool knyom = false;
    QString ports[4];
};
struct KitchenRun {
    qint64 runId = 0; // 0: nothing to send
    int tableId = 0;
    QString tableName; // as read when the run was taken (empty when not read)
    QDateTime takenAt;
    std::vector<KitchenRunLine> lines;
};

// Takes the table's lines that no run has yet into a new run, stored as not
// yet sent, in one unit of work: a line another till adds meanwhile is left
// for the next run, and two tills never take the same line.
KitchenRun TakeKitchenRun(AppContext& app, int asztal);
// Ends a run: the lines (lineId) in delivered are sent to the kitchen (their paper
// tickets printed, or no ticket needed, or the run deliberately discarded);
// the others leave the run and stay unsent for the next one. One unit of
// work; the run is kept for "Konyhai blokk újra".
KitchenResult FinishKitchenRun(AppContext& app, qint64 runId, const QList<int>& delivered);
// The printer numbers whose tickets are not printed: every station that
// shows them is without paper.
QList<int> PaperlessPrinters(Database& db);
// The runs taken but never finished (a till stopped between taking and
// printing), oldest first.
std::vector<KitchenRun> UnfinishedKitchenRuns(Database& db);
// A run left unfinished this long was left by a program that stopped (a
// till or a server prints a run within seconds): a server may print it, and
// the table's next send takes its lines.
inline constexpr int kAbandonedRunSeconds = 90;
// The unfinished runs taken before takenBefore (invalid: any time), of the
// table asztal (0: every table), oldest first.
std::vector<KitchenRun> UnfinishedKitchenRuns(Database& db, const QDateTime& takenBefore,
                                              int asztal = 0);
// The lines of the table's last finished run that reached the kitchen (a
// reprint); empty when there is none.
KitchenRun LastKitchenRun(Database& db, int asztal);

// A storno of an order line: when the kitchen has it (sent or ready), it is
// voided inside the caller's unit of work and true is returned (the caller
// then prints the "STORNÓ" ticket); a line still in an unfinished run just
// leaves the run. False when the kitchen never had the line.
bool VoidKitchenLine(AppContext& app, int rendelesazon);

// Order lines moved to another table (inside the caller's unit of work,
// which logs the move): their kitchen lines follow.
void KitchenLinesMoved(Database& db, const QList<int>& rendelesazon, int to);
// A split copy (inside the caller's unit of work, which logs the move): the
// new order line gets a kitchen line in the same run and state as the
// original, with the pieces it took; the original keeps the rest.
void KitchenLineSplit(Database& db, int original, int copy, int copyQty, int restQty, int to);

// The day close (inside its unit of work, before the open lines go): the
// kitchen lines let go of the order lines; lines not yet made stay on the
// screens, and the change is logged. The change log keeps its last
// kChangeLogKept rows, and device operations older than two days go.
inline constexpr int kChangeLogKept = 100000;
void KitchenDayClosed(Database& db, const QDateTime& now);

// The report of times from sent to ready ("Elkészítési idők") lives with the
// other reports (reports/PrepTimes.h); it reads the same kitchen lines.
