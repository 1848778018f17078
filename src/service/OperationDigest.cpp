/*
 * Fingerprints an operation request as the SHA-256 hex of a compact JSON array holding its kind
 * and then each value in order. It also supplies the Hungarian text that refuses an operation id
 * already used by a different request.
 */
#include "service/OperationDigest.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

QString OperationDigest(const QString& kind, const QStringList& values) {
    // A JSON array keeps the values apart whatever they contain.
    QJsonArray parts{kind};
    for (const QString& v : values)
        parts.append(v);
    // Hex digits are ASCII, so reading them as Latin-1 keeps them unchanged, giving 64 characters.
    return QString::fromLatin1(
        QCryptographicHash::hash(QJsonDocument(parts).toJson(QJsonDocument::Compact),
                                 QCryptographicHash::Sha256)
            .toHex());
}

QString ReusedOperationIdMessage() {
    return QStringLiteral("Ezt a műveletazonosítót egy másik kérés már használta, ezért semmi "
                          "sem változott. Frissítse az oldalt, és próbálja újra.");
}
