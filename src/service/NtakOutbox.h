#pragma once

#include "cash/Tenders.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct AppContext;
class Database;

// The messages to NTAK are written into the outbox (ntakuzenet) inside the
// unit of work that books what they report, and only while the data supply
// is on (core/NtakSettings.h) for that business day. A sender takes them
// from there in order.

// What a message reports.
inline constexpr const char* kNtakOrderMessage = "RENDELES";
inline constexpr const char* kNtakDayMessage = "NAPZARAS";
// How far a message got: waiting to be sent; cannot be sent as it is (an
// item without a mapping …: hiba says why).
inline constexpr const char* kNtakWaiting = "VAR";
inline constexpr const char* kNtakBlocked = "HIBAS";

// One message of the outbox.
struct NtakMessage {
    int key = 0;
    QString kind;
    QString id; // rmsRendelesAzonosito, or the day of a day close
    QDate businessDay;
    int shift = 0;
    int billNo = 0;
    QString state;
    QJsonObject body;
    QString problems;     // why it cannot be sent, or what the answer said was wrong
    QString created;      // when it was booked (NtakStamp)
    QString processingId; // feldolgozasAzonosito once taken in
    int attempts = 0;     // sends tried
    QString nextAttempt;  // not sent or asked after before this (NtakStamp)
    QString answer;       // NTAK's last answer about it
};

// The settled bill's NORMAL summary into the outbox, inside the settlement's
// unit of work, after its lines are marked paid: the bill's live lines
// (liveKeys) with their items' mappings and VAT rates, the discount item
// (kedvsor) and service-charge item (szervsor) lines as such, the tenders
// booked for the bill, take-away when the table is one. A bill that cannot
// be sent as it is, is kept blocked with the reasons; the settlement goes
// on. Nothing when the data supply is off for the day or there is no line.
// Returns the message's key, or 0 when none was written.
int WriteOrderSummary(AppContext& app, const TenderBill& bill, const QList<int>& liveKeys);

// A corrected settled bill's HELYESBITO summary into the outbox, inside the
// correction's unit of work after its new tenders are booked: the bill as it
// stands now (its live lines, the tenders standing for it, the payment time
// of the summary it replaces), referring to the bill's standing summary (its
// last NORMAL or HELYESBITO). Nothing when the supply is off for the day or
// the bill has no standing summary (settled before the supply was on).
// Returns the message's key, or 0 when none was written.
int WriteCorrectionSummary(AppContext& app, const TenderBill& bill, const QList<int>& liveKeys);

// A cancelled settled bill's SZTORNO summary into the outbox, inside the
// cancel's unit of work, referring to the bill's standing summary; nothing
// when there is none or the supply is off for the day. Returns the
// message's key, or 0 when none was written.
int WriteCancelSummary(AppContext& app, const TenderBill& bill);

// The day close of a business day into the outbox, inside the day close's
// unit of work: NORMAL_NAP or FORGALOM_NELKULI_NAP by whether any bill was
// settled, opened at the day's first order line (the close when there was
// none), closed now, the day's tips. Before it, every calendar day since
// the last reported one up to the day before that had no day of its own
// is reported as ADOTT_NAPON_ZARVA (not before the data supply was on).
// Nothing when the data supply is off for the day; a day already reported
// is not reported again. Returns how many messages were written.
int WriteDayClose(AppContext& app, const QDate& day);

// A moment as the outbox stores it ("yyyy-MM-ddTHH:mm:ss").
QString NtakStamp(const QDateTime& t);

// The outbox in booking order; with a state only those in it.
std::vector<NtakMessage> LoadNtakMessages(Database& db, const QString& state = {});
// One message of the outbox by its key; none when there is no such.
std::optional<NtakMessage> LoadNtakMessage(Database& db, int key);
