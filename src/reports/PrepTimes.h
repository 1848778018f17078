#pragma once

#include "core/ListSource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

class Database;

// "Elkészítési idők": how long the kitchen took from sending a line to
// bumping it ready, per station (the one that bumped it) and item, over the
// lines sent between from and to (days, inclusive). Voided lines and lines
// not made yet do not count.
struct PrepTimeRow {
    QString stationName;
    QString itemName;
    int count = 0;
    double averageMinutes = 0;
    double p90Minutes = 0; // nearest rank: 90 % of the lines were ready within it
};
std::vector<PrepTimeRow> PrepTimes(Database& db, const QDate& from, const QDate& to);

// The 90th percentile (nearest rank) of the values; 0 when there are none.
double Percentile90(QList<double> values);

// The rows as a list: allomas_nev, cikkszam_nev, darab, atlag, p90 (minutes).
ListRows PrepTimeList(Database& db, const QDate& from, const QDate& to);
