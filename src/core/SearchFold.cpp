/*
 * Folds text for search in C++ and writes the same fold as SQL, both from one pair of letter
 * strings matched position by position, so the two strings must stay equally long and aligned.
 */
#include "core/SearchFold.h"

namespace {

// Upper-case letters and what they fold to, position by position.
const QString& accented() {
    static const QString s = QStringLiteral("ÁÉÍÓÖŐÚÜŰÄÔÕÛÀÈÙ");
    return s;
}
const QString& plain() {
    static const QString s = QStringLiteral("AEIOOOUUUAOOUAEU");
    return s;
}

} // namespace

QString FoldForSearch(const QString& text) {
    // Upper-casing first means the table needs only upper-case letters.
    QString out = text.toUpper();
    for (QChar& c : out) {
        const qsizetype i = accented().indexOf(c);
        if (i >= 0)
            c = plain().at(i);
    }
    return out;
}

QString FoldedSql(const QString& expr) {
    return QStringLiteral("TRANSLATE(UPPER(%1), '%2', '%3')").arg(expr, accented(), plain());
}
