/*
 * Converts column values held in QVariant to text, integers, floats and SQL literals, and gives
 * the caller's default for an invalid or null variant. VarInt builds on itself: text it cannot
 * read as an integer is read as a double and passed back in, so the same rounding and range rules
 * hold for text.
 */
#include "core/Values.h"

#include <cmath>
#include <limits>

bool IsNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

QString VarStr(const QVariant& v, const QString& def) {
    return IsNullValue(v) ? def : v.toString();
}

int VarInt(const QVariant& v, int def) {
    if (IsNullValue(v))
        return def;
    const int type = v.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        // 2.5 gives 3 and -2.5 gives -3; a value outside the int range gives the default rather
        // than a wrapped number.
        const double d = std::round(v.toDouble()); // half away from zero
        if (!std::isfinite(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return def;
        return static_cast<int>(d);
    }
    bool ok = false;
    const int i = v.toInt(&ok);
    if (ok)
        return i;
    // Text such as "12.0" is a whole number too.
    const double d = v.toDouble(&ok);
    if (!ok)
        return def;
    return VarInt(QVariant(d), def);
}

double VarFloat(const QVariant& v, double def) {
    if (IsNullValue(v))
        return def;
    // The numbers the engines give are read as they are; a conversion goes
    // through the type system for every row of a list.
    switch (v.metaType().id()) {
    case QMetaType::Double:
        return *static_cast<const double*>(v.constData());
    case QMetaType::LongLong:
        return double(*static_cast<const qlonglong*>(v.constData()));
    case QMetaType::Int:
        return *static_cast<const int*>(v.constData());
    default:
        break;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : def;
}

QString VarIntText(const QVariant& v) {
    return QString::number(VarInt(v, 0));
}

QString VarQuoted(const QVariant& v) {
    if (IsNullValue(v))
        return QStringLiteral("''");
    QString s = v.toString();
    // "it's" becomes 'it''s'.
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QVariant IfThenVar(bool flag, const QVariant& value1, const QVariant& value2) {
    return flag ? value1 : value2;
}
