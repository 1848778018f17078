#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// One field of an old table file as the file declares it.
struct ParadoxField {
    enum class Kind { Text, Integer, Number, Logical, Date, Time, Timestamp, Memo, Binary };
    QString name;
    Kind kind = Kind::Text;
    int length = 0; // bytes in the record; for Text the width in characters
};

// Read access to a table of the old table engine: a ".DB" file and, for memo
// fields, the ".MB" file beside it. Text comes from Windows-1250; dates,
// times and timestamps become QDate, QTime and QDateTime; an empty field is a
// null QVariant. Binary fields (graphics, OLE, bytes) read as null. The files
// are opened read-only. Throws DbError with a Hungarian message when a file
// cannot be read.
class ParadoxTable {
public:
    explicit ParadoxTable(const QString& dbFile);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    const std::vector<ParadoxField>& fields() const { return fields_; }
    int rowCount() const { return rows_; }
    // The values of record `row` (0-based) in field order.
    std::vector<QVariant> row(int row);

private:
    QVariant memo(const char* data, int length);

    struct Doc;
    std::unique_ptr<Doc> doc_;
    QString file_;
    std::vector<ParadoxField> fields_;
    std::vector<int> offsets_;
    int rows_ = 0;
    bool blobsRead_ = false;
};
