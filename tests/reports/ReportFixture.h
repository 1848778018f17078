#pragma once

#include "TestDataFolder.h"

#include <QDate>
#include <QStringList>

// A small restaurant for the reports: waiters Anna (1) and Béla (2), tables
// "Terasz" (1) and "Bár" (2), items "101 Sör" (1, ITAL, 500) and "201 Gulyás"
// (2, ETEL, 1200), the discount item 90 and the service item 91; the open
// day is 2011-01-05, shift 1.
struct OrderLine {
    QDate day;
    int shift = 1;
    int table = 1;
    int waiter = 1;
    int bill = 1;
    int item = 1;
    int db = 1;
    double ar = 500;
    const char* paid = "I";
    const char* deleted = "N";
    QString note = {};
};

void SeedRestaurant(TestDataFolder& t);
// Appends a line to rendeles (history) or rendelma (the open day). A history
// line is summed into the day summaries at once, as a restored or imported
// history is.
void AddLine(TestDataFolder& t, const char* table, const OrderLine& line);
// Sums the history into the day summaries again (after a change by hand).
void SummarizeHistory(TestDataFolder& t);

// The lines of a text list between the header (after the title and its empty
// line) and the footer (before its empty line and the print time).
QStringList ListBody(const QStringList& list, const QString& title);

// The text of a PDF file as pdftotext reads it.
QString PdfText(const QString& path);

// Printer 1 as a graphic printer on the CUPS printer "Pult".
void DefinePrinterOne(TestDataFolder& t);

#include <ostream>
// Lines show as text in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
