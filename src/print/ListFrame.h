#pragma once

#include <QStringList>

struct AppContext;
struct TBeall;

// The receipt width in characters: 42 plus the receipt width offset.
int ReceiptWidth(const TBeall& beall);

// The program version as the footers print it.
QString ProgramVersionText();

// Appends the common list header: an empty line, the owner's lines, an empty
// line, the title, an empty line. Narrow receipts centre the name, postcode and
// town, street and phone in 24 characters; wide ones the name, full address
// and phone in the receipt width.
void AddListHeader(const AppContext& app, QStringList& list, const QString& title);
// Appends the common list footer: an empty line, the date and time of now,
// the version line (narrow: the version in 24 characters and the maker's web
// address on its own line; wide: the version and the maker's host name on one
// line of the receipt width) and four empty lines.
void AddListFooter(const AppContext& app, QStringList& list);
