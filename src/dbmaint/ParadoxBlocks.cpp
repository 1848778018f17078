#include "dbmaint/ParadoxBlocks.h"

#include "core/DbError.h"

#include <QDir>
#include <QFile>
#include <vector>

namespace {

// Offsets of the header fields the walk needs (little-endian).
constexpr int kRecordSizeAt = 0x00;  // u16
constexpr int kHeaderSizeAt = 0x02;  // u16
constexpr int kBlockKbAt = 0x05;     // u8: data block size in KB
constexpr int kRecordCountAt = 0x06; // u32
constexpr int kFileBlocksAt = 0x0C;  // u16: blocks in the file
constexpr int kFirstBlockAt = 0x0E;  // u16: first block of the chain, 0 when none
constexpr int kFieldCountAt = 0x21;  // u16
constexpr int kFileTypeAt = 0x04;    // u8
constexpr int kEncryptionAt = 0x25;  // u32: the key, or the mark below
constexpr int kVersionAt = 0x39;     // u8
// Newer table files keep the key in the data header that follows.
constexpr quint32 kKeyInDataHeader = 0xFF00FF00u;
constexpr int kDataHeaderKeyAt = 0x5C; // u32
constexpr int kFixedHeader = 0x58;
// The header holds per field at least its type and size (2 bytes), a name
// pointer (4) and a name of at least its closing zero (1).
constexpr int kHeaderBytesPerField = 7;
// A data block starts with the next and previous block numbers and the
// offset of its last record (its record count less one, in bytes).
constexpr int kBlockHeader = 6;

quint32 Le16(const char* p) {
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8;
}

quint32 Le32(const char* p) {
    return Le16(p) | Le16(p + 2) << 16;
}

const QString kWayOut =
    QStringLiteral("\r\nJavítsa a táblát, vagy ha nincs rá szükség, vegye ki a régi mappából, és "
                   "indítsa újra az importálást.");

[[noreturn]] void Damaged(const QString& shown, const QString& what) {
    throw DbError(QStringLiteral("A(z) %1 tábla sérült: %2.").arg(shown, what) + kWayOut);
}

} // namespace

ParadoxLayout CheckParadoxFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(
            QStringLiteral("A(z) %1 tábla nem olvasható: %2").arg(shown, f.errorString()));
    const qint64 fileSize = f.size();
    const QByteArray head = f.read(kFixedHeader);
    if (head.size() < kFixedHeader)
        Damaged(shown, QStringLiteral("a fejléce hiányos"));

    // Versions 3.0 (3) to 7 (12) exist; pxlib reads an unknown one's header
    // with the wrong layout (and may take it for encrypted).
    const int version = quint8(head[kVersionAt]);
    if (version < 3 || version > 12)
        Damaged(shown, QStringLiteral("ismeretlen fájlváltozat (%1)").arg(version));

    // pxlib would decrypt the blocks with the key and follow the garbage.
    quint32 key = Le32(head.constData() + kEncryptionAt);
    if (key == kKeyInDataHeader) {
        const int type = quint8(head[kFileTypeAt]);
        const bool dataHeader =
            quint8(head[kVersionAt]) >= 5 &&
            (type == 0 || type == 2 || type == 3 || type == 5 || type == 6 || type == 8);
        char more[4];
        if (!dataHeader || !f.seek(kDataHeaderKeyAt) || f.read(more, 4) != 4)
            Damaged(shown, QStringLiteral("a fejléce hiányos"));
        key = Le32(more);
    }
    if (key != 0)
        throw DbError(QStringLiteral("A(z) %1 tábla jelszóval védett (titkosított), ezért nem "
                                     "olvasható. Szüntesse meg a védelmét a régi programmal, vagy "
                                     "vegye ki a régi mappából, és indítsa újra az importálást.")
                          .arg(shown));

    ParadoxLayout l;
    l.recordSize = int(Le16(head.constData() + kRecordSizeAt));
    l.headerSize = int(Le16(head.constData() + kHeaderSizeAt));
    const int blockKb = quint8(head[kBlockKbAt]);
    const quint32 headerRecords = Le32(head.constData() + kRecordCountAt);
    const int fileBlocks = int(Le16(head.constData() + kFileBlocksAt));
    int block = int(Le16(head.constData() + kFirstBlockAt));
    const int fieldCount = int(Le16(head.constData() + kFieldCountAt));
    if (l.recordSize == 0)
        Damaged(shown, QStringLiteral("a rekordméret a fejlécben 0"));
    if (blockKb < 1 || blockKb > 32)
        Damaged(shown, QStringLiteral("ismeretlen blokkméret a fejlécben (%1)").arg(blockKb));
    if (l.headerSize < kFixedHeader || l.headerSize > fileSize)
        Damaged(shown, QStringLiteral("hibás fejlécméret (%1)").arg(l.headerSize));
    // pxlib reads every field's description byte by byte: a damaged count
    // would keep it reading for a long time.
    if (fieldCount == 0 || fieldCount > l.recordSize ||
        kFixedHeader + qint64(fieldCount) * kHeaderBytesPerField > l.headerSize)
        Damaged(shown, QStringLiteral("hibás mezőszám a fejlécben (%1)").arg(fieldCount));
    l.blockSize = blockKb * 1024;
    if (l.recordSize > l.blockSize - kBlockHeader)
        Damaged(shown,
                QStringLiteral("a rekordméret (%1) nagyobb, mint egy adatblokk").arg(l.recordSize));

    // Block numbers are 16-bit and every block lies inside the file, so the
    // walk visits at most as many blocks as the file holds.
    const qint64 blocksInFile =
        (fileSize - l.headerSize) / l.blockSize + ((fileSize - l.headerSize) % l.blockSize ? 1 : 0);
    std::vector<bool> visited(size_t(std::min<qint64>(blocksInFile, 0xffff)) + 1, false);
    qint64 records = 0;
    while (block != 0) {
        if (block > blocksInFile)
            Damaged(shown, QStringLiteral("az adatblokkok lánca a fájlon kívülre mutat (%1. blokk)")
                               .arg(block));
        if (visited[size_t(block)])
            Damaged(
                shown,
                QStringLiteral("az adatblokkok lánca körbeér (%1. blokk másodszor)").arg(block));
        visited[size_t(block)] = true;
        const qint64 at = l.headerSize + qint64(block - 1) * l.blockSize;
        char bh[kBlockHeader];
        if (!f.seek(at) || f.read(bh, kBlockHeader) != kBlockHeader)
            Damaged(shown, QStringLiteral("a(z) %1. adatblokk nem olvasható").arg(block));
        const int used = qint16(Le16(bh + 4)) + l.recordSize; // bytes of records in the block
        if (used < 0 || used % l.recordSize != 0 || used > l.blockSize - kBlockHeader ||
            at + kBlockHeader + used > fileSize)
            Damaged(shown, QStringLiteral("a(z) %1. adatblokk mérete hibás").arg(block));
        records += used / l.recordSize;
        ++l.chainBlocks;
        block = int(Le16(bh));
    }
    if (l.chainBlocks > fileBlocks)
        Damaged(shown, QStringLiteral("a láncban %1 adatblokk van, a fejléc szerint csak %2")
                           .arg(l.chainBlocks)
                           .arg(fileBlocks));
    if (records != qint64(headerRecords))
        Damaged(shown, QStringLiteral("a fejléce szerint %1 sora van, az adatblokkjaiban %2")
                           .arg(headerRecords)
                           .arg(records));
    l.records = int(records);
    return l;
}
