#include "core/NtakSettings.h"

#include "core/Database.h"
#include "core/RowReader.h"

NtakSettings ReadNtakSettings(Database& db) {
    NtakSettings s;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT bekapcsolva, kezdonap, adoszam, regszam, rmsazon, rmsverzio, tanusitvany, kulcs, "
        "cim, mentes, hitelmod FROM ntakbeallit ORDER BY ntakbeallit;"));
    if (!q.next())
        return s;
    const RowReader f(q);
    auto text = [&f](const char* name) {
        return f[QString::fromLatin1(name)].toString().trimmed();
    };
    s.enabled = text("bekapcsolva") == QLatin1String("I");
    s.since = QDate::fromString(text("kezdonap"), Qt::ISODate);
    s.taxNumber = text("adoszam");
    s.regNumber = text("regszam");
    s.softwareId = text("rmsazon");
    s.softwareVersion = text("rmsverzio");
    s.certificateFile = text("tanusitvany");
    s.keyFile = text("kulcs");
    s.baseUrl = text("cim");
    s.zeroIsExempt = text("mentes") == QLatin1String("I");
    if (const QString credit = text("hitelmod"); !credit.isEmpty())
        s.creditCode = credit;
    return s;
}

void WriteNtakSettings(Database& db, NtakSettings s, const QDate& today) {
    if (s.enabled && !s.since.isValid())
        s.since = today;
    if (db.value(QStringLiteral("SELECT COUNT(*) FROM ntakbeallit;")).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO ntakbeallit (ntakbeallit) VALUES (1);"));
    auto flag = [](bool on) { return QString::fromLatin1(on ? "I" : "N"); };
    db.exec(QStringLiteral("UPDATE ntakbeallit SET bekapcsolva = ?, kezdonap = ?, adoszam = ?, "
                           "regszam = ?, rmsazon = ?, rmsverzio = ?, tanusitvany = ?, kulcs = ?, "
                           "cim = ?, mentes = ?, hitelmod = ?;"),
            {flag(s.enabled),
             s.since.isValid() ? QVariant(s.since.toString(Qt::ISODate)) : QVariant(), s.taxNumber,
             s.regNumber, s.softwareId, s.softwareVersion, s.certificateFile, s.keyFile, s.baseUrl,
             flag(s.zeroIsExempt), s.creditCode});
}
