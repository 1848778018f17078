#pragma once

#include <QString>

// How every search of the program compares text: in upper case and without
// the Hungarian accents (and the letters other code pages put in their place,
// such as "õ" and "û"), so "retes" finds "Túrós rétes" and "sor" finds "Sör".
// The lists, the item picker and the web ordering all match through these two.

// The folded form of a text.
QString FoldForSearch(const QString& text);

// The same fold in SQL over an expression of our own (a column name, never
// typed text): TRANSLATE(UPPER(expr), ...), which both engines run alike (the
// server has TRANSLATE built in; the file store registers it on every
// connection, as it does UPPER).
QString FoldedSql(const QString& expr);
