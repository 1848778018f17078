#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <initializer_list>
#include <optional>

// Reads a JSON object a device sent, field by field. Every reader checks the
// field's type and range; the first problem is kept as a Hungarian message
// naming the field, and ok() then stays false, so a handler reads all its
// fields and checks once.
class JsonInput {
public:
    // Parses body; a body that is not one JSON object is a problem at once.
    static JsonInput parse(const QByteArray& body);
    explicit JsonInput(const QJsonObject& object) : object_(object) {}

    // Refuses fields other than the listed ones (a misspelt field is an error,
    // not a silent default).
    void onlyFields(std::initializer_list<const char*> names);
    bool has(const char* field) const { return object_.contains(QLatin1String(field)); }

    // A text of at most maxLength characters (after trimming); required ones
    // must not be empty. Control characters are refused.
    QString text(const char* field, int maxLength, bool required = true);
    // A whole number within [min, max]; def when the field is absent and not required.
    qint64 integer(const char* field, qint64 min, qint64 max, bool required = true, qint64 def = 0);
    // A finite number within [min, max]; def when absent and not required.
    double number(const char* field, double min, double max, bool required = true, double def = 0);
    // An operation id a device made: 1..64 characters of A-Z, a-z, 0-9, "_", "-".
    QString opId(const char* field = "op");
    // A non-empty list of at most maxCount JSON objects.
    QList<QJsonObject> objects(const char* field, int maxCount);
    // A non-empty list of at most maxCount distinct positive whole numbers.
    QList<int> idList(const char* field, int maxCount);

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    void fail(const QString& message) {
        if (error_.isEmpty())
            error_ = message;
    }

private:
    // The field as a number within [min, max]; nullopt (and a failure when
    // required or wrong) otherwise.
    std::optional<double> numberField(const char* field, double min, double max, bool whole,
                                      bool required);

    QJsonObject object_;
    QString error_;
};
