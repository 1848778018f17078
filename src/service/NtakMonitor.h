#pragma once

#include "service/NtakOutbox.h"

#include <QDateTime>
#include <QPair>
#include <QString>
#include <vector>

struct AppContext;
class Database;

// What the owner sees of the NTAK outbox ("NTAK adatszolgáltatás", the mark
// in the till's status bar, the warning at day close, dbmaint's list) and
// what they can do with a message: send it again, save its JSON.

// The states of a message in the order the owner reads them, with their
// Hungarian names.
QStringList NtakStates();
QString NtakStateName(const QString& state);

// How many messages are in each state (NtakStates order, zeros included).
std::vector<QPair<QString, int>> CountNtakStates(Database& db);

// Why a message cannot be sent again, in Hungarian; empty when it can: a
// refused one (ELUTASITVA) goes back in line, a waiting one is tried at once
// instead of after its back-off. One processed or taken in and not answered
// yet is not sent again (NTAK would take it twice), nor one that cannot be
// sent as it is (its reasons named).
QString NtakResendRefusal(const NtakMessage& message);
// Puts the message back in line, to go at the next round (its attempts
// counted afresh, its last error kept until the next answer). Run it inside
// the caller's unit of work.
void RequeueNtakMessage(Database& db, int key);
// "Újraküldés": the refusal named, or asked and requeued in one unit of work.
// True when requeued.
bool ResendNtakMessage(AppContext& app, int key);

// The whole message of one outbox entry as it goes to NTAK (the header of the
// current settings around its summary or day close), indented.
QByteArray NtakMessageJson(Database& db, const NtakMessage& message, const QDateTime& now);
// "Mentés fájlba": writes NtakMessageJson into file (replaced whole or not at
// all); a failure is named. True when written.
bool ExportNtakMessage(AppContext& app, int key, const QString& file);

// The till's status-bar mark: empty while all is well, otherwise what is
// wrong, shortly: messages refused or that cannot be sent, and messages not
// processed yet that were booked more than alertMinutes ago.
QString NtakStatusMark(Database& db, const QDateTime& now, int alertMinutes);

// At day close: a warning (through the dialogs) when messages are still
// waiting to be sent or processed, or were refused. The close goes on: they
// are sent when the line is up. Errors of the store are left to the close.
void WarnNtakUnsentAtDayClose(AppContext& app);

// A line of the outbox list (dbmaint's and the window's): key, state, kind,
// id, business day, attempts, error's first line.
QString NtakMessageLine(const NtakMessage& message);
