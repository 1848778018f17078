/*
 * Reads and writes the single owner record, kept as the alphabetically first row of tulajdonos,
 * and copies it into the owner fields of the settings record. ReadOwner and WriteOwner both pick
 * the row with ORDER BY tulajdonos LIMIT 1, so a write replaces the row that a read returns.
 * ApplyOwner then builds the text that printouts show from the fields that were read.
 */
#include "app/OwnerData.h"

#include "core/Database.h"
#include "core/Settings.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>

TTulajdonos ReadOwner(Database& db) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT tulajdonos, telefon, mobil, fax, irsz, varos, cim, adoszam, "
                               "bankszamlaszam FROM tulajdonos ORDER BY tulajdonos LIMIT 1;"));
    TTulajdonos o;
    if (!q.next())
        return o;
    // The array follows the SELECT column order, so q.value(i) fills the field of column i; 9 is
    // the length of both the array and the column list.
    QString* fields[] = {&o.tulajdonos, &o.telefon, &o.mobil,   &o.fax,           &o.irsz,
                         &o.varos,      &o.cim,     &o.adoszam, &o.bankszamlaszam};
    for (int i = 0; i < 9; ++i)
        *fields[i] = q.value(i).toString();
    return o;
}

void WriteOwner(Database& db, const TTulajdonos& o) {
    UnitOfWork uow(db);
    // The old key is read after the unit of work is opened and before the write. This lets the
    // UPDATE find the row even when the name itself changes; an invalid QVariant means the table
    // has no row.
    const QVariant oldKey =
        db.value(QStringLiteral("SELECT tulajdonos FROM tulajdonos ORDER BY tulajdonos LIMIT 1;"));
    const QVariantList values{o.tulajdonos, o.telefon, o.mobil,   o.fax,           o.irsz,
                              o.varos,      o.cim,     o.adoszam, o.bankszamlaszam};
    if (!oldKey.isValid()) {
        db.exec(QStringLiteral("INSERT INTO tulajdonos (tulajdonos, telefon, mobil, fax, irsz, "
                               "varos, cim, adoszam, bankszamlaszam) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);"),
                values);
    } else {
        QVariantList params = values;
        params << oldKey;
        db.exec(QStringLiteral("UPDATE tulajdonos SET tulajdonos=?, telefon=?, mobil=?, fax=?, "
                               "irsz=?, varos=?, cim=?, adoszam=?, bankszamlaszam=? "
                               "WHERE tulajdonos=?;"),
                params);
    }
    uow.commit();
}

void ApplyOwner(TBeall& b, const TTulajdonos& o) {
    b.Tulajdonos = o.tulajdonos;
    // With irsz 1111, varos Town and cim Main St 1, TulVaros becomes "1111 Town" and TulCim
    // becomes "1111 Town, Main St 1"; an empty postcode still leaves a leading space.
    b.TulVaros = o.irsz + QLatin1Char(' ') + o.varos;
    b.TulCim = b.TulVaros + QStringLiteral(", ") + o.cim;
    b.TulUtca = o.cim;
    b.TulTel = o.telefon;
}
