/*
 * Checks null before binary data and floating numbers; every other type falls back to
 * QVariant::toString.
 */
#include "tools/ValueText.h"

#include <QLocale>

bool IsBlobValue(const QVariant& v) {
    return v.typeId() == QMetaType::QByteArray;
}

QString StoreValueText(const QVariant& v) {
    if (v.isNull())
        return {};
    if (IsBlobValue(v))
        return QStringLiteral("BLOB");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        QLocale loc;
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        // Uses fixed notation with the shortest digits that read back as the same double, and the
        // locale's decimal separator: 2.5 shows as "2,5" under a comma locale.
        return loc.toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    return v.toString();
}
