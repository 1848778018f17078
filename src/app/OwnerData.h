#pragma once

#include <QString>

class Database;
struct TBeall;

// The owner's data: the first row of tulajdonos, as printouts show it.
struct TTulajdonos {
    QString tulajdonos; // name
    QString telefon;
    QString mobil;
    QString fax;
    QString irsz; // postcode
    QString varos;
    QString cim;
    QString adoszam;
    QString bankszamlaszam;
};

// The first row (null columns as empty text); an empty record without a row.
TTulajdonos ReadOwner(Database& db);
// Replaces the first row, or adds it when the table is empty. Throws DbError.
void WriteOwner(Database& db, const TTulajdonos& owner);
// The owner fields of the settings record: name, "irsz varos, cim",
// "irsz varos", cim and telefon.
void ApplyOwner(TBeall& beall, const TTulajdonos& owner);
