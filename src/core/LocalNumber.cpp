/*
 * Parses a trimmed number in the default locale with group separators refused, giving nullopt on
 * failure.
 */
#include "core/LocalNumber.h"

#include <QLocale>

std::optional<double> StrictLocalNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QLocale loc;
    loc.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = loc.toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}
