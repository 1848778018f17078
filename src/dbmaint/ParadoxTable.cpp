/*
 * Reads one table file of the old engine through pxlib. The constructor first checks the file with
 * CheckParadoxFile, then opens it, records each field's name, kind, length and byte offset inside
 * the record, and requires pxlib's record count to equal the checked one. row fetches a record
 * into a buffer that every call reuses and decodes each field into a QVariant; memo fields go to
 * memo, which opens the ".MB" file on first need. Doc holds the pxlib handle, the last error text
 * written by the library's error callback, the memo file and the record buffer.
 */
#include "dbmaint/ParadoxTable.h"

#include "core/DbError.h"
#include "core/Win1250.h"
#include "dbmaint/ParadoxBlocks.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <cstdlib>
#include <cstring>
// The library's header has no C++ linkage of its own.
extern "C" {
#include <paradox.h>
}

namespace {

// Day 1 of the table engine's calendar is 0001-01-01; QDate counts Julian days.
constexpr qint64 kDayZero = 1721425;

// Adds the fixed offset to the engine's day count, so day 1 becomes Julian day 1721426.
QDate DateOfDays(long days) {
    return QDate::fromJulianDay(days + kDayZero);
}

// Any field type not listed here, such as graphic or OLE fields, becomes Binary, which row leaves
// null and PlanTable skips.
ParadoxField::Kind KindOf(char type) {
    switch (type) {
    case pxfAlpha:
        return ParadoxField::Kind::Text;
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
        return ParadoxField::Kind::Integer;
    case pxfCurrency:
    case pxfNumber:
    case pxfBCD:
        return ParadoxField::Kind::Number;
    case pxfLogical:
        return ParadoxField::Kind::Logical;
    case pxfDate:
        return ParadoxField::Kind::Date;
    case pxfTime:
        return ParadoxField::Kind::Time;
    case pxfTimestamp:
        return ParadoxField::Kind::Timestamp;
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
        return ParadoxField::Kind::Memo;
    default:
        return ParadoxField::Kind::Binary;
    }
}

// The library reports through this handler instead of printing to stderr.
void OnPxError(pxdoc_t*, int, const char* message, void* data) {
    // `data` is the &doc_->lastError given to PX_new3; each report overwrites it, so only the
    // newest message is kept.
    auto* last = static_cast<QString*>(data);
    *last = QString::fromLocal8Bit(message);
}

// Little-endian, as the memo pointer in a record is stored: the bytes 01 02 00 00 read as 0x201.
quint32 Le32(const char* p) {
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 |
           quint32(quint8(p[3])) << 24;
}

// The memo file beside a table file, whatever the case of its suffix.
QString MemoFileOf(const QString& dbFile) {
    // The base name must match exactly, including its case, while the "MB" suffix may be in any
    // case; the first match in directory order wins, and an empty string means there is none.
    const QFileInfo info(dbFile);
    const QDir dir = info.absoluteDir();
    const QString base = info.completeBaseName();
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QFileInfo candidate(name);
        if (candidate.completeBaseName() == base &&
            candidate.suffix().compare(QLatin1String("MB"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

} // namespace

// The destructor releases the pxlib handle only when PX_new3 succeeded, so a constructor that
// throws before that point leaves nothing to close.
struct ParadoxTable::Doc {
    pxdoc_t* px = nullptr;
    QString lastError;
    QFile memo;
    std::vector<char> record;
    ~Doc() {
        if (px) {
            PX_close(px);
            PX_delete(px);
        }
    }
};

ParadoxTable::ParadoxTable(const QString& dbFile) : doc_(std::make_unique<Doc>()), file_(dbFile) {
    const QString shown = QDir::toNativeSeparators(dbFile);
    // pxlib follows the block chain without bounds: check it first.
    const ParadoxLayout layout = CheckParadoxFile(dbFile);
    doc_->px = PX_new3(OnPxError, nullptr, nullptr, nullptr, &doc_->lastError);
    if (!doc_->px)
        throw DbError(QStringLiteral("Nincs elég memória a(z) %1 tábla olvasásához.").arg(shown));
    // The path is passed in the local 8-bit file name encoding that QFile uses.
    if (PX_open_file(doc_->px, QFile::encodeName(dbFile).constData()) < 0)
        throw DbError(
            QStringLiteral("A(z) %1 tábla nem olvasható: %2").arg(shown, doc_->lastError));
    const int count = PX_get_num_fields(doc_->px);
    pxfield_t* fields = PX_get_fields(doc_->px);
    // Fields are assumed to lie back to back in the record: the lengths 10, 4 and 8 give the
    // offsets 0, 10 and 14.
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        ParadoxField f;
        f.name = FromWin1250(QByteArray(fields[i].px_fname));
        f.kind = KindOf(fields[i].px_ftype);
        f.length = fields[i].px_flen;
        fields_.push_back(f);
        offsets_.push_back(offset);
        offset += fields[i].px_flen;
    }
    const int recordSize = PX_get_recordsize(doc_->px);
    // The record must cover the sum of the field lengths, or decoding the last fields would read
    // past the record buffer.
    if (recordSize < offset)
        throw DbError(QStringLiteral("A(z) %1 tábla szerkezete hibás.").arg(shown));
    doc_->record.resize(size_t(recordSize));
    if (PX_get_num_records(doc_->px) != layout.records)
        throw DbError(QStringLiteral("A(z) %1 tábla szerkezete hibás.").arg(shown));
    rows_ = layout.records;
}

ParadoxTable::~ParadoxTable() = default;

// Each call overwrites the shared record buffer. The values come in the file's field order, and a
// field whose decoder fails stays a null QVariant.
std::vector<QVariant> ParadoxTable::row(int row) {
    pxdoc_t* px = doc_->px;
    char* rec = doc_->record.data();
    if (!PX_get_record(px, row, rec))
        throw DbError(QStringLiteral("A(z) %1 tábla %2. sora nem olvasható: %3")
                          .arg(QDir::toNativeSeparators(file_))
                          .arg(row + 1)
                          .arg(doc_->lastError));
    std::vector<QVariant> values;
    values.reserve(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i) {
        char* data = rec + offsets_[i];
        const int len = fields_[i].length;
        QVariant v;
        switch (fields_[i].kind) {
        case ParadoxField::Kind::Text: {
            char* s = nullptr;
            // The string pxlib allocates is released with the handle's own free function.
            if (PX_get_data_alpha(px, data, len, &s) > 0 && s) {
                v = FromWin1250(QByteArray(s));
                px->free(px, s);
            }
            break;
        }
        case ParadoxField::Kind::Integer: {
            long l = 0;
            short sh = 0;
            // Two-byte fields are read as short; the others (long, autoinc) are read as long.
            if (len == 2) {
                if (PX_get_data_short(px, data, len, &sh) > 0)
                    v = qlonglong(sh);
            } else if (PX_get_data_long(px, data, len, &l) > 0) {
                v = qlonglong(l);
            }
            break;
        }
        case ParadoxField::Kind::Number: {
            double d = 0;
            char* s = nullptr;
            if (len == 8 && PX_get_data_double(px, data, len, &d) > 0) {
                v = d;
            } else if (len != 8) {
                const int got =
                    PX_get_data_bcd(px, reinterpret_cast<unsigned char*>(data), len, &s);
                if (got > 0 && s)
                    v = QString::fromLatin1(s).toDouble();
                // pxlib may hand a buffer back with an error too.
                if (s)
                    px->free(px, s);
            }
            break;
        }
        case ParadoxField::Kind::Logical: {
            char b = 0;
            if (PX_get_data_byte(px, data, len, &b) > 0)
                v = QString(b ? QStringLiteral("I") : QStringLiteral("N"));
            break;
        }
        case ParadoxField::Kind::Date: {
            long days = 0;
            // A day count of 0 or less, which has no date, stays null.
            if (PX_get_data_long(px, data, len, &days) > 0 && days > 0)
                v = DateOfDays(days);
            break;
        }
        case ParadoxField::Kind::Time: {
            long ms = 0;
            // Only 0 up to 86399999 ms, a time within one day, is accepted.
            if (PX_get_data_long(px, data, len, &ms) > 0 && ms >= 0 && ms < 86400000)
                v = QTime::fromMSecsSinceStartOfDay(int(ms));
            break;
        }
        case ParadoxField::Kind::Timestamp: {
            double ms = 0;
            // Up to the year 9999; a damaged value stays empty.
            if (PX_get_data_double(px, data, len, &ms) > 0 && ms > 0 && ms < 3.2e14) {
                const qint64 whole = qint64(ms);
                const QDate day = DateOfDays(long(whole / 86400000));
                v = QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(whole % 86400000)));
            }
            break;
        }
        case ParadoxField::Kind::Memo:
            v = memo(data, len);
            break;
        case ParadoxField::Kind::Binary:
            break;
        }
        values.push_back(v);
    }
    return values;
}

// A memo field holds the start of the text and, in its last ten bytes, where
// the whole text lies in the memo file (offset, length, modification count).
// The offset's low byte picks the entry of a block shared by small texts
// (0xff: the text has a block run of its own, after a 9-byte header).
QVariant ParadoxTable::memo(const char* data, int length) {
    // With a 20-byte field the leader is 10 bytes: the offset is read at bytes 10 to 13 and the
    // size at 14 to 17; the modification count at 18 and 19 is not used.
    if (length < 10)
        return {};
    const QString shown = QDir::toNativeSeparators(file_);
    auto damaged = [&shown] {
        return DbError(QStringLiteral("A(z) %1 tábla jegyzet-állománya (.MB) sérült.").arg(shown));
    };
    const int leader = length - 10;
    const quint32 offset = Le32(data + leader);
    const quint32 size = Le32(data + leader + 4);
    if (size == 0)
        return {};
    // An offset of 0 means the whole text sits in the leader, so its size may not exceed the
    // leader's length.
    if (offset == 0) {
        // Only a text that fits the leader lives in the record itself.
        if (size > quint32(leader))
            throw damaged();
        return FromWin1250(QByteArray(data, int(size)));
    }
    // The flag is set before the search, so a missing memo file is looked for once; every later
    // memo then fails on the isOpen check.
    if (!blobsRead_) {
        blobsRead_ = true;
        const QString name = MemoFileOf(file_);
        if (!name.isEmpty()) {
            doc_->memo.setFileName(name);
            doc_->memo.open(QIODevice::ReadOnly);
        }
    }
    QFile& f = doc_->memo;
    if (!f.isOpen())
        throw DbError(QStringLiteral("A(z) %1 tábla jegyzet-állománya (.MB) hiányzik vagy nem "
                                     "olvasható.")
                          .arg(shown));
    const qint64 fileSize = f.size();
    // An offset of 0x1203 gives the block 0x1200 and entry 3. That entry's 5 bytes are read at
    // 0x1200 + 12 + 15, and its first byte times 16 is the text's start inside the block.
    const qint64 block = offset & 0xffffff00u;
    const int index = int(offset & 0xffu);
    if (qint64(size) > fileSize || block >= fileSize)
        throw damaged();
    qint64 start = 0;
    if (index == 0xff) {
        start = block + 9;
    } else {
        char entry[5];
        if (!f.seek(block + 12 + qint64(index) * 5) || f.read(entry, 5) != 5)
            throw damaged();
        start = block + qint64(quint8(entry[0])) * 16;
    }
    // The start must be positive and the whole text must end inside the file before it is read.
    if (start <= 0 || start + qint64(size) > fileSize || !f.seek(start))
        throw damaged();
    const QByteArray text = f.read(qint64(size));
    if (text.size() != qint64(size))
        throw damaged();
    return FromWin1250(text);
}
