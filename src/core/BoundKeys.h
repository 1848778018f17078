#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// Keys for "col IN (...)" bound as parameters: the placeholders are padded to
// one of a few fixed lengths by repeating the last key (which changes nothing
// an IN list matches), so that lists of any length share a handful of
// prepared statements. At most kMaxBoundKeys keys; none gives "NULL".
struct BoundKeys {
    static constexpr int kMaxBoundKeys = 512;
    explicit BoundKeys(const QList<int>& keys);

    QString placeholders; // "?, ?, ?"
    QVariantList values;
};
