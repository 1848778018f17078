/*
 * Reads, checks and stores the single row of NTAK settings. ReadNtakSettings fills an NtakSettings
 * from that row, and WriteNtakSettings writes it back, making the row when the table is empty.
 * SaveNtakSettings ties them together: it rejects what NtakSettingsRefusal objects to, reduces the
 * tax number to digits, and writes within a UnitOfWork. The decision to restart the first reported
 * day from the stored enabled flag is made inside that same unit of work.
 */
#include "core/NtakSettings.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/NtakCodes.h"
#include "core/NtakSignature.h"
#include "core/RowReader.h"
#include "core/UnitOfWork.h"

#include <QUrl>

NtakSettings ReadNtakSettings(Database& db) {
    NtakSettings s;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT bekapcsolva, kezdonap, adoszam, regszam, rmsazon, rmsverzio, tanusitvany, kulcs, "
        "cim, mentes, hitelmod, riasztas FROM ntakbeallit ORDER BY ntakbeallit;"));
    // No row means the defaults: off, with EGYEB for credit and 30 alert minutes.
    if (!q.next())
        return s;
    const RowReader f(q);
    auto text = [&f](const char* name) {
        return f[QString::fromLatin1(name)].toString().trimmed();
    };
    s.enabled = text("bekapcsolva") == QLatin1String("I");
    // A stored day that is not an ISO date gives an invalid date, which reports() treats as no
    // lower bound.
    s.since = QDate::fromString(text("kezdonap"), Qt::ISODate);
    s.taxNumber = text("adoszam");
    s.regNumber = text("regszam");
    s.softwareId = text("rmsazon");
    s.softwareVersion = text("rmsverzio");
    s.certificateFile = text("tanusitvany");
    s.keyFile = text("kulcs");
    s.baseUrl = text("cim");
    s.zeroIsExempt = text("mentes") == QLatin1String("I");
    // An empty stored credit method keeps the EGYEB default rather than an empty code.
    if (const QString credit = text("hitelmod"); !credit.isEmpty())
        s.creditCode = credit;
    // A null, zero or negative alert time keeps the default of 30 minutes.
    if (const int minutes = f["riasztas"].toInt(); minutes > 0)
        s.alertMinutes = minutes;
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
                           "cim = ?, mentes = ?, hitelmod = ?, riasztas = ?;"),
            {flag(s.enabled),
             s.since.isValid() ? QVariant(s.since.toString(Qt::ISODate)) : QVariant(), s.taxNumber,
             s.regNumber, s.softwareId, s.softwareVersion, s.certificateFile, s.keyFile, s.baseUrl,
             flag(s.zeroIsExempt), s.creditCode, s.alertMinutes});
}

QString NtakTaxDigits(const QString& typed) {
    QString out;
    for (const QChar c : typed)
        if (c.isDigit())
            out += c;
    return out;
}

QString NtakSettingsRefusal(const NtakSettings& s) {
    if (!s.enabled)
        return {};
    for (const QChar c : s.taxNumber)
        if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char(' '))
            return QStringLiteral("Az adószám csak számjegyeket tartalmazhat.");
    const qsizetype digits = NtakTaxDigits(s.taxNumber).size();
    // For example, "12345678-1-42" has 11 digits and passes.
    if (digits != 8 && digits != 11)
        return QStringLiteral("Adja meg az adószámot (8 vagy 11 számjegy).");
    if (s.regNumber.trimmed().isEmpty())
        return QStringLiteral("Adja meg a vendéglátó üzlet NTAK regisztrációs számát.");
    if (s.softwareId.trimmed().isEmpty() || s.softwareVersion.trimmed().isEmpty())
        return QStringLiteral("Adja meg a program NTAK azonosítóját és verziószámát.");
    const QUrl url(s.baseUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QStringLiteral("Az NTAK címe https://-sel kezdődő webcím legyen.");
    if (QString problem = NtakKeyProblem(s.certificateFile, s.keyFile); !problem.isEmpty())
        return problem;
    // KEREKITES is a known code, but it is refused here because it names the cash rounding, not a
    // way to pay credit.
    if (!ntak::PaymentMethodCodes().contains(s.creditCode) ||
        s.creditCode == QLatin1String("KEREKITES"))
        return QStringLiteral("Ismeretlen fizetési mód a hitelre fizetéshez: %1").arg(s.creditCode);
    return {};
}

bool SaveNtakSettings(AppContext& app, NtakSettings s) {
    const QString refusal = NtakSettingsRefusal(s);
    if (!refusal.isEmpty()) {
        app.ui.ErrorBox(refusal);
        return false;
    }
    // The check above ran on the typed text; only digits are stored.
    s.taxNumber = NtakTaxDigits(s.taxNumber);
    // Outside an open day the clock's date stands in as the first reported day.
    const QDate day = app.state.BusinessDate.isValid() ? app.state.BusinessDate : app.clock.today();
    try {
        UnitOfWork uow(app.db);
        // Switched on again: reported from this day on, the days it was off
        // are not reported as closed.
        if (s.enabled && !ReadNtakSettings(app.db).enabled)
            s.since = day;
        WriteNtakSettings(app.db, s, day);
        // The commit is reached only when both the read and the write succeed; a DbError skips it
        // and shows the message.
        uow.commit();
    } catch (const DbError& e) {
        app.ui.ErrorBox(QStringLiteral("Az NTAK beállítások mentése nem sikerült.\r\n") +
                        e.message());
        return false;
    }
    return true;
}
