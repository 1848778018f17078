/*
 * Validates the fields of one JSON object that a device sent. parse turns a body into a JsonInput,
 * and a bad body starts out failed with an empty object, so every later reader sees only missing
 * fields. Each reader looks up one field, checks its type, range and characters, and returns
 * either the value or an empty or default value after calling fail. fail keeps only the first
 * message, so the handler reads everything and then checks ok() once. integer and number share
 * numberField, and integer adds a check that the value is whole.
 */
#include "web/JsonInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>
#include <cmath>

JsonInput JsonInput::parse(const QByteArray& body) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    // Valid JSON that is not an object, such as an array or a bare number, is refused here as
    // well.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        JsonInput in{QJsonObject()};
        in.fail(QStringLiteral("A kérés nem érvényes JSON objektum."));
        return in;
    }
    return JsonInput(doc.object());
}

// Stops at the first unknown key, and only that key is named in the message, cut to 40 characters.
void JsonInput::onlyFields(std::initializer_list<const char*> names) {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        bool known = false;
        for (const char* n : names)
            known = known || it.key() == QLatin1String(n);
        if (!known) {
            fail(QStringLiteral("Ismeretlen mező: %1").arg(it.key().left(40)));
            return;
        }
    }
}

QString JsonInput::text(const char* field, int maxLength, bool required) {
    const QString name = QString::fromLatin1(field);
    const QJsonValue v = object_.value(name);
    // An explicit JSON null counts the same as an absent field.
    if (v.isUndefined() || v.isNull()) {
        if (required)
            fail(QStringLiteral("Hiányzó mező: %1").arg(name));
        return {};
    }
    if (!v.isString()) {
        fail(QStringLiteral("A(z) %1 mező szöveg kell legyen.").arg(name));
        return {};
    }
    // The value is trimmed before the empty and length checks; "  ab  " becomes "ab", which has
    // length 2. The length counts UTF-16 units.
    const QString s = v.toString().trimmed();
    // An optional field that is empty or only spaces returns an empty string without failing.
    if (required && s.isEmpty()) {
        fail(QStringLiteral("A(z) %1 mező nem lehet üres.").arg(name));
        return {};
    }
    if (s.size() > maxLength) {
        fail(QStringLiteral("A(z) %1 mező legfeljebb %2 karakter lehet.").arg(name).arg(maxLength));
        return {};
    }
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control) {
            fail(QStringLiteral("A(z) %1 mező vezérlőkaraktert tartalmaz.").arg(name));
            return {};
        }
    return s;
}

qint64 JsonInput::integer(const char* field, qint64 min, qint64 max, bool required, qint64 def) {
    // The bounds are compared as doubles, so the range check runs before the whole-number check.
    const std::optional<double> d = numberField(field, double(min), double(max), true, required);
    if (!d)
        return def;
    // For example, 2.5 in [1, 10] passes numberField but fails here with the integer message, and
    // def is returned.
    if (*d != std::floor(*d)) {
        fail(QStringLiteral("A(z) %1 mező %2 és %3 közötti egész szám kell legyen.")
                 .arg(QString::fromLatin1(field))
                 .arg(min)
                 .arg(max));
        return def;
    }
    return qint64(*d);
}

double JsonInput::number(const char* field, double min, double max, bool required, double def) {
    return numberField(field, min, max, false, required).value_or(def);
}

std::optional<double> JsonInput::numberField(const char* field, double min, double max, bool whole,
                                             bool required) {
    const QString name = QString::fromLatin1(field);
    const QJsonValue v = object_.value(name);
    if (v.isUndefined() || v.isNull()) {
        if (required)
            fail(QStringLiteral("Hiányzó mező: %1").arg(name));
        return std::nullopt;
    }
    // The NaN default makes any non-number fail the isfinite check, in addition to the isDouble
    // check.
    const double d = v.toDouble(std::nan(""));
    // The same message covers a wrong type, infinity and values out of range.
    if (!v.isDouble() || !std::isfinite(d) || d < min || d > max) {
        fail(whole ? QStringLiteral("A(z) %1 mező %2 és %3 közötti egész szám kell legyen.")
                         .arg(name)
                         .arg(qint64(min))
                         .arg(qint64(max))
                   : QStringLiteral("A(z) %1 mező %2 és %3 közötti szám kell legyen.")
                         .arg(name)
                         .arg(min, 0, 'f', 0)
                         .arg(max, 0, 'f', 0));
        return std::nullopt;
    }
    return d;
}

QString JsonInput::opId(const char* field) {
    const QString name = QString::fromLatin1(field);
    const QJsonValue v = object_.value(name);
    // An absent or non-string field gives an empty string here, so it fails as a value that is not
    // 1 to 64 characters long; the field is always required and is not trimmed.
    const QString s = v.toString();
    bool fine = v.isString() && !s.isEmpty() && s.size() <= 64;
    for (const QChar c : s)
        fine = fine && c.unicode() < 128 &&
               (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'));
    if (!fine) {
        fail(QStringLiteral("A(z) %1 mező 1–64 karakteres műveletazonosító kell legyen (betű, "
                            "számjegy, _ vagy -).")
                 .arg(name));
        return {};
    }
    return s;
}

QList<QJsonObject> JsonInput::objects(const char* field, int maxCount) {
    const QString name = QString::fromLatin1(field);
    const QJsonValue v = object_.value(name);
    // A field that is not an array, an empty array, and an array longer than maxCount all get the
    // same message.
    if (!v.isArray() || v.toArray().isEmpty() || v.toArray().size() > maxCount) {
        fail(QStringLiteral("A(z) %1 mező 1–%2 elemű lista kell legyen.").arg(name).arg(maxCount));
        return {};
    }
    QList<QJsonObject> out;
    for (const QJsonValue& e : v.toArray()) {
        // A single element that is not an object fails the whole list and returns nothing.
        if (!e.isObject()) {
            fail(QStringLiteral("A(z) %1 lista elemei objektumok kell legyenek.").arg(name));
            return {};
        }
        out << e.toObject();
    }
    return out;
}

QList<int> JsonInput::idList(const char* field, int maxCount) {
    const QString name = QString::fromLatin1(field);
    const QJsonValue v = object_.value(name);
    if (!v.isArray() || v.toArray().isEmpty() || v.toArray().size() > maxCount) {
        fail(QStringLiteral("A(z) %1 mező 1–%2 azonosító listája kell legyen.")
                 .arg(name)
                 .arg(maxCount));
        return {};
    }
    QList<int> out;
    QSet<int> seen;
    for (const QJsonValue& e : v.toArray()) {
        // The -1 default makes any non-number fail the d < 1 test.
        const double d = e.toDouble(-1);
        // The upper bound is INT_MAX, so the int conversion below cannot overflow.
        if (!e.isDouble() || d != std::floor(d) || d < 1 || d > 2147483647.0) {
            fail(QStringLiteral("A(z) %1 mező csak pozitív egész azonosítókat tartalmazhat.")
                     .arg(name));
            return {};
        }
        const int id = int(d);
        // Duplicates are dropped and the first-seen order is kept: [3, 1, 3] gives [3, 1]. A
        // duplicate still counts toward maxCount.
        if (!seen.contains(id)) {
            seen.insert(id);
            out << id;
        }
    }
    return out;
}
