#include "KitchenSeed.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "service/Devices.h"
#include "service/KitchenFlow.h"
#include "service/OrderEntry.h"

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
    KitchenStation st;
    st.name = QStringLiteral("Meleg konyha");
    st.printers = {1};
    st.paper = false;
    const KitchenResult r = SaveStation(app, st);
    if (!r.ok)
        throw DbError(r.message);
    return r.id;
}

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

QString PairKitchenScreen(AppContext& app, int station) {
    const PairingCode code =
        NewPairingCode(app, kDeviceKitchen, station, QStringLiteral("http://127.0.0.1"));
    const PairingResult r = ClaimPairingCode(app, code.code, {});
    if (!r.ok)
        throw DbError(r.message);
    return r.token;
}
