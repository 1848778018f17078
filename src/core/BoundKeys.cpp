/*
 * Builds the IN-list parameters: each key is bound as an int, and the list is padded to a power of
 * two of at least eight by repeating the last key.
 */
#include "core/BoundKeys.h"

#include "core/DbError.h"

BoundKeys::BoundKeys(const QList<int>& keys) {
    if (keys.size() > kMaxBoundKeys)
        throw DbError(QStringLiteral("Túl sok kulcs egy utasításban."));
    if (keys.isEmpty()) {
        placeholders = QStringLiteral("NULL");
        return;
    }
    // Example: 9 keys give length 16, so seven more copies of the ninth key follow it.
    int length = 8;
    while (length < keys.size())
        length *= 2;
    values.reserve(length);
    for (int k : keys)
        values << k;
    while (values.size() < length)
        values << keys.back();
    placeholders = QStringLiteral("?");
    placeholders += QStringLiteral(", ?").repeated(length - 1);
}
