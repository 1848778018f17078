/*
 * Seeds kitchen, waiter, device and printer data for tests, mostly through the same service calls
 * the application uses. Every helper that gets a result with ok false throws DbError with the
 * service's message, so setup stops at the first failure instead of leaving partial data.
 */
#include "KitchenSeed.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/InputRules.h"
#include "core/Secrets.h"
#include "core/StoreValues.h"
#include "print/Printer.h"
#include "print/PrinterCsv.h"
#include "service/Devices.h"
#include "service/KitchenFlow.h"
#include "service/OrderEntry.h"

#include <QDir>

// Adds waiter 1, tables 1 to tables all served by that waiter, and three items priced 1000.
// Returns the id of the screen station "Meleg konyha".
int SeedKitchen(AppContext& app, int tables) {
    app.db.exec(QStringLiteral("INSERT INTO pincer (pincer, pincer_nev) VALUES (1, 'Kati');"));
    for (int t = 1; t <= tables; ++t)
        app.db.exec(QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, "
                                   "kiszallitas, szoba, mostfizet, torolve) VALUES "
                                   "(?, ?, 1, 'N', 'N', 'N', 'N', 'N');"),
                    {t, QStringLiteral("Asztal %1").arg(t)});
    const char* items[] = {"Gulyásleves", "Rántott sajt", "Palacsinta"};
    for (int i = 1; i <= 3; ++i)
        app.db.exec(QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, "
                                   "torolve, port1, port2, port3, port4, kellar) VALUES "
                                   "(?, ?, ?, 1000, 'N', '1', '0', '0', '0', 'N');"),
                    {i, QString::number(i), QString::fromUtf8(items[i - 1])});
    return SaveScreenStation(app, QStringLiteral("Meleg konyha"));
}

// The station prints to printer 1 with paper off. Returns the new station's id.
int SaveScreenStation(AppContext& app, const QString& name) {
    KitchenStation st;
    st.name = name;
    st.printers = {1};
    st.paper = false;
    const KitchenResult r = SaveStation(app, st);
    if (!r.ok)
        throw DbError(r.message);
    return r.id;
}

// Orders the item at price 1000, takes the table's kitchen run, and finishes it with every line
// that run lists. Returns the run id.
qint64 OrderAndSend(AppContext& app, int table, int item, int qty, const QString& remark) {
    InsertOrderLine(app, table, 1, item, qty, 1000, remark);
    const KitchenRun run = TakeKitchenRun(app, table);
    QList<int> lines;
    for (const KitchenRunLine& l : run.lines)
        lines << l.lineId;
    const KitchenResult done = FinishKitchenRun(app, run.runId, lines);
    if (!done.ok)
        throw DbError(done.message);
    return run.runId;
}

// Opens shift 1 of the clock's current day as not closed, and adds cancellation reason 1.
void OpenWaiterDay(AppContext& app) {
    app.db.exec(QStringLiteral("INSERT INTO naplezar (nap, muszak, lezarva) VALUES (?, 1, 'N');"),
                {app.clock.today()});
    app.db.exec(QStringLiteral("INSERT INTO storno (storno, storno_nev) VALUES (1, "
                               "'Visszaküldte');"));
}

// With waiter 0, the next number after the highest is used; with only waiter 1 seeded, that is 2.
// The delete lets an existing waiter be re-seeded with a new PIN. The PIN is cleaned and then
// digested with the store's key.
int SeedWaiterWithPin(AppContext& app, const QString& pin, const QString& name, int waiter) {
    if (waiter == 0)
        waiter = app.db.value(QStringLiteral("SELECT COALESCE(MAX(pincer), 0) + 1 FROM pincer;"))
                     .toInt();
    const QString digest = PinDigest(StorePinKey(app.db), CleanPin(pin));
    app.db.exec(QStringLiteral("DELETE FROM pincer WHERE pincer = ?;"), {waiter});
    app.db.exec(QStringLiteral("INSERT INTO pincer (pincer, pincer_nev, pinlenyomat) VALUES (?, ?, "
                               "?);"),
                {waiter, name, digest});
    return waiter;
}

// The pairing code is claimed at once, and the returned token is what a waiter phone would
// present.
QString PairWaiterPhone(AppContext& app) {
    const PairingCode code =
        NewPairingCode(app, kDeviceWaiter, 0, QStringLiteral("http://127.0.0.1"));
    const PairingResult r = ClaimPairingCode(app, code.code, {});
    if (!r.ok)
        throw DbError(r.message);
    return r.token;
}

void WriteFilePrinter(const QString& settingsFolder) {
    WritePortPrinters(settingsFolder, {QStringLiteral("FILE")});
}

// One port printer per name, numbered from 1 in list order, 32 wide, with -1 for codepage
// conversion and brand. Written to Nyomtato.csv in the given folder.
void WritePortPrinters(const QString& settingsFolder, const QStringList& ports) {
    QList<TNyomtato> printers;
    for (const QString& port : ports) {
        TNyomtato p;
        p.nyomtato = int(printers.size()) + 1;
        p.nyomtato_nev = port;
        p.nyomtipus = KindPort;
        p.szeles = 32;
        p.kodlapkonv = -1;
        p.marka = -1;
        SetDisplayNames(p);
        printers << p;
    }
    WritePrinterFile(QDir(settingsFolder).filePath(QStringLiteral("Nyomtato.csv")), printers);
}

// Same as PairWaiterPhone, but for a kitchen screen tied to the given station.
QString PairKitchenScreen(AppContext& app, int station) {
    const PairingCode code =
        NewPairingCode(app, kDeviceKitchen, station, QStringLiteral("http://127.0.0.1"));
    const PairingResult r = ClaimPairingCode(app, code.code, {});
    if (!r.ok)
        throw DbError(r.message);
    return r.token;
}
