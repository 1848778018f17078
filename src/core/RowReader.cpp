/*
 * Finds a column's index in the query's record by name for RowReader, throwing DbError with the
 * statement when the name is not selected.
 */
#include "core/RowReader.h"

#include "core/DbError.h"

int RowReader::indexOf(const QString& name) const {
    const int i = record_.indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("A lekérdezés nem ad „%1” oszlopot.").arg(name),
                      query_.lastQuery());
    return i;
}

int RowReader::indexOf(const char* name) const {
    // Compares addresses, not text: a literal seen before is found at once, and an equal text at
    // another address gets its own entry.
    for (const auto& [literal, index] : seen_)
        if (literal == name)
            return index;
    const int i = indexOf(QString::fromLatin1(name));
    seen_.emplace_back(name, i);
    return i;
}
