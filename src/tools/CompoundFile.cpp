/*
 * Writes one stream into a compound file made of 512-byte sectors, laid out in this order: header,
 * stream sectors, one directory sector, FAT sectors and any DIFAT sectors. WriteCompoundFile first
 * computes how many FAT and DIFAT sectors this needs, which fixes every sector number in advance.
 * It then writes each part in turn, so out never has to seek. It returns an empty string on
 * success and an error text otherwise.
 */
#include "tools/CompoundFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>
#include <vector>

namespace {

constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kSector = 512;
constexpr int kHeaderDifat = 109;
constexpr int kPerSector = kSector / 4;

void Put16(QByteArray& b, int at, quint16 v) {
    qToLittleEndian(v, b.data() + at);
}
void Put32(QByteArray& b, int at, quint32 v) {
    qToLittleEndian(v, b.data() + at);
}

QByteArray DirEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
    // Each entry is 128 bytes. An empty name leaves an unused entry, with only the sibling, child,
    // start and size fields set.
    QByteArray e(128, '\0');
    if (!name.isEmpty()) {
        for (int i = 0; i < name.size() && i < 31; ++i)
            Put16(e, i * 2, name.at(i).unicode());
        Put16(e, 64, quint16((name.size() + 1) * 2));
        e[66] = char(type);
        e[67] = 1; // black
    }
    Put32(e, 68, kNoStream);
    Put32(e, 72, kNoStream);
    Put32(e, 76, child);
    Put32(e, 116, start);
    Put32(e, 120, size);
    return e;
}

} // namespace

QString WriteCompoundFile(QIODevice& out, const QString& streamName, QIODevice& stream,
                          qint64 streamSize) {
    // The stream always takes at least 4096 bytes, the same figure the header stores at offset 56,
    // so a 1000-byte stream gets 3096 zero bytes of padding.
    const qint64 padded = std::max<qint64>(streamSize, 4096);
    if (padded > 0x7FFFFFFF)
        return QStringLiteral("A munkafüzet túl nagy.");
    const quint32 n = quint32((padded + kSector - 1) / kSector);
    const quint32 nonFat = n + 1; // the stream and one directory sector
    quint32 fat = 1, difat = 0;
    // FAT and DIFAT sectors count themselves, so this repeats until the counts stop changing. For
    // 200 stream sectors, nonFat is 201, total is 202, and f becomes 2. On the next pass total is
    // 203, f is still 2, and the loop stops. DIFAT sectors appear only past 109 FAT sectors, at
    // 127 more each.
    for (;;) {
        const quint32 total = nonFat + fat + difat;
        const quint32 f = (total + kPerSector - 1) / kPerSector;
        const quint32 d =
            f > kHeaderDifat ? (f - kHeaderDifat + kPerSector - 2) / (kPerSector - 1) : 0;
        if (f == fat && d == difat)
            break;
        fat = f;
        difat = d;
    }
    const quint32 dirSector = n;
    const quint32 firstFat = n + 1;
    const quint32 firstDifat = firstFat + fat;

    QByteArray header(kSector, '\0');
    const unsigned char sig[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    memcpy(header.data(), sig, sizeof sig);
    Put16(header, 24, 0x003E);
    Put16(header, 26, 0x0003);
    Put16(header, 28, 0xFFFE);
    Put16(header, 30, 9);
    Put16(header, 32, 6);
    Put32(header, 44, fat);
    Put32(header, 48, dirSector);
    Put32(header, 56, 4096);
    Put32(header, 60, kEndOfChain);
    Put32(header, 64, 0);
    Put32(header, 68, difat ? firstDifat : kEndOfChain);
    Put32(header, 72, difat);
    // The header lists the first 109 FAT sector numbers; the rest go in DIFAT sectors.
    for (int i = 0; i < kHeaderDifat; ++i)
        Put32(header, 76 + i * 4, quint32(i) < fat ? firstFat + quint32(i) : kFreeSect);
    if (out.write(header) != kSector)
        return out.errorString();

    // The stream, padded to whole sectors.
    qint64 copied = 0;
    QByteArray buf;
    while (copied < streamSize) {
        buf = stream.read(std::min<qint64>(1 << 20, streamSize - copied));
        // A read that comes back empty before streamSize is reached aborts with the stream's error
        // text.
        if (buf.isEmpty())
            return stream.errorString();
        if (out.write(buf) != buf.size())
            return out.errorString();
        copied += buf.size();
    }
    const QByteArray pad(qint64(n) * kSector - streamSize, '\0');
    if (out.write(pad) != pad.size())
        return out.errorString();

    QByteArray dir;
    // The root's child 1 points to the stream entry, which starts at sector 0; the two empty
    // entries fill the 512-byte sector.
    dir += DirEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    dir += DirEntry(streamName, 2, kNoStream, 0, quint32(padded));
    dir += DirEntry(QString(), 0, kNoStream, 0, 0);
    dir += DirEntry(QString(), 0, kNoStream, 0, 0);
    if (out.write(dir) != kSector)
        return out.errorString();

    // fat*128 entries cover every sector, since the loop made fat*128 at least the total. Stream
    // sectors chain 0→1→…→n-1, and the directory ends its own chain.
    std::vector<quint32> table(size_t(fat) * kPerSector, kFreeSect);
    for (quint32 i = 0; i + 1 < n; ++i)
        table[i] = i + 1;
    table[n - 1] = kEndOfChain;
    table[dirSector] = kEndOfChain;
    for (quint32 i = 0; i < fat; ++i)
        table[firstFat + i] = kFatSect;
    for (quint32 i = 0; i < difat; ++i)
        table[firstDifat + i] = kDifSect;
    QByteArray fatBytes(qsizetype(table.size()) * 4, '\0');
    for (size_t i = 0; i < table.size(); ++i)
        Put32(fatBytes, int(i * 4), table[i]);
    if (out.write(fatBytes) != fatBytes.size())
        return out.errorString();

    for (quint32 d = 0; d < difat; ++d) {
        QByteArray sector(kSector, '\0');
        for (int i = 0; i < kPerSector - 1; ++i) {
            const quint32 fatIndex = kHeaderDifat + d * (kPerSector - 1) + quint32(i);
            Put32(sector, i * 4, fatIndex < fat ? firstFat + fatIndex : kFreeSect);
        }
        // Each DIFAT sector holds 127 FAT numbers, and its last slot links to the next DIFAT
        // sector or ends the chain.
        Put32(sector, (kPerSector - 1) * 4, d + 1 < difat ? firstDifat + d + 1 : kEndOfChain);
        if (out.write(sector) != kSector)
            return out.errorString();
    }
    return {};
}
