#pragma once

#include <QChar>
#include <QString>
#include <QVariant>
#include <QVector>

// Searching in the list windows.

// True for the keys that start a search when typed in a grid: digits, the
// letters a to z and the Hungarian accented letters, in either case.
bool IsTypeToSearchKey(QChar c);

// Partial locate ignoring case and accents (FoldForSearch): the index of the
// first value that begins with the text, or -1. Numeric values match only a text that reads as a
// number; anything else is not comparable and finds nothing.
int LocatePrefix(const QVector<QVariant>& values, const QString& text);

// The LIKE pattern of the price-list search: the text folded (FoldForSearch)
// between two "%", with "%", "_" and the escape character
// "\" of the text escaped, so they match only themselves. It is always bound
// as a parameter of a LikeContains condition.
QString ContainsPattern(const QString& text);
// "expr LIKE ? ESCAPE '\'": the condition a ContainsPattern is bound to.
QString LikeContains(const QString& expr);
// The condition that the folded column (our own name) contains the text of a
// ContainsPattern bound to it.
QString FoldedContains(const QString& column);
