#pragma once

#include <QString>
#include <QStringList>

// The fingerprint of what a device's operation asked (its kind and every
// value that decides what it books), stored with the operation id: the same
// id again with the same request is a repeat, with another request it is
// refused (ReusedOperationIdMessage) and books nothing.
QString OperationDigest(const QString& kind, const QStringList& values);

// The refusal of an operation id a different request has used.
QString ReusedOperationIdMessage();
