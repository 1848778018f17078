// Damaged tables of the old table engine: every case is refused with a
// Hungarian message naming the table, within a time and memory limit.
#include "LimitedRun.h"
#include "OldLayout.h"
#include "ParadoxWriter.h"
#include "TestDataFolder.h"
#include "core/DataFolder.h"
#include "core/DbError.h"
#include "dbmaint/ParadoxImport.h"
#include "dbmaint/ParadoxTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

quint32 Le16(const QByteArray& b, int at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}

void PutLe16(QByteArray& b, int at, quint32 v) {
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}

void PutLe32(QByteArray& b, int at, quint32 v) {
    PutLe16(b, at, v & 0xffff);
    PutLe16(b, at + 2, v >> 16);
}

QByteArray ReadAll(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void WriteAll(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Where data block n (from 1) starts.
int BlockAt(const QByteArray& b, int n) {
    return int(Le16(b, 2)) + (n - 1) * int(quint8(b[5])) * 1024;
}

// 300 customers with a memo each: several data blocks, texts in the .MB file.
void WriteCustomers(const QString& file) {
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= 300; ++i)
        rows.push_back(
            {i, QStringLiteral("Vendég %1").arg(i),
             QStringLiteral("Törzsvendég, a számlát a cég nevére kéri (%1). ").repeated(2).arg(i)});
    ASSERT_TRUE(WriteOldTable(
        file,
        {{"ugyfel", pxfLong, 4}, {"ugyfel_nev", pxfAlpha, 60}, {"megjegyzes", pxfMemoBLOb, 20}},
        rows));
}

// Opens the table and reads every row; the text says how it went.
QString ReadTable(const QString& file) {
    try {
        ParadoxTable t(file);
        for (int r = 0; r < t.rowCount(); ++r)
            t.row(r);
        return QStringLiteral("ok %1").arg(t.rowCount());
    } catch (const DbError& e) {
        return e.message();
    }
}

} // namespace

TEST(ParadoxDamage, DamagedTablesAreRefusedWithinLimits) {
    QTemporaryDir dir;
    const QString file = dir.filePath("UGYFEL.DB");
    WriteCustomers(file);
    const QByteArray good = ReadAll(file);
    ASSERT_GE(Le16(good, 0x0C), 3u) << "the fixture needs several data blocks";
    const QByteArray goodMemo = ReadAll(dir.filePath("UGYFEL.MB"));
    const int firstRecord = BlockAt(good, 1) + 6;

    struct Case {
        const char* name;
        std::function<void(QByteArray& db, QByteArray& mb)> damage;
        const char* expected; // part of the message
    };
    const Case cases[] = {
        {"intact", [](QByteArray&, QByteArray&) {}, "ok 300"},
        {"record count zeroed", [](QByteArray& db, QByteArray&) { PutLe32(db, 6, 0); },
         "a fejléce szerint 0 sora van, az adatblokkjaiban 300"},
        {"record count too high", [](QByteArray& db, QByteArray&) { PutLe32(db, 6, 0x7fffffff); },
         "a fejléce szerint 2147483647 sora van"},
        {"second block points back to the first",
         [](QByteArray& db, QByteArray&) { PutLe16(db, BlockAt(db, 2), 1); },
         "az adatblokkok lánca körbeér"},
        {"block points to itself",
         [](QByteArray& db, QByteArray&) { PutLe16(db, BlockAt(db, 1), 1); },
         "az adatblokkok lánca körbeér"},
        {"block points past the end of the file",
         [](QByteArray& db, QByteArray&) { PutLe16(db, BlockAt(db, 1), 0xfff0); },
         "a fájlon kívülre mutat"},
        {"first block past the end of the file",
         [](QByteArray& db, QByteArray&) { PutLe16(db, 0x0E, 999); }, "a fájlon kívülre mutat"},
        {"block size is no whole number of records",
         [](QByteArray& db, QByteArray&) { PutLe16(db, BlockAt(db, 1) + 4, 7); },
         "adatblokk mérete hibás"},
        {"encrypted", [](QByteArray& db, QByteArray&) { PutLe32(db, 0x25, 0x6301ffffu); },
         "jelszóval védett (titkosított)"},
        {"field count damaged", [](QByteArray& db, QByteArray&) { PutLe16(db, 0x21, 0xffff); },
         "hibás mezőszám a fejlécben (65535)"},
        {"zero record size", [](QByteArray& db, QByteArray&) { PutLe16(db, 0, 0); },
         "a rekordméret a fejlécben 0"},
        {"file cut in the middle of the chain",
         [](QByteArray& db, QByteArray&) { db.truncate(BlockAt(db, 2) + 100); },
         "a(z) 2. adatblokk mérete hibás"},
        {"memo size of 2^31 inside the record",
         [firstRecord](QByteArray& db, QByteArray&) {
             PutLe32(db, firstRecord + 64 + 10, 0);
             PutLe32(db, firstRecord + 64 + 14, 0x80000000u);
         },
         "jegyzet-állománya (.MB) sérült"},
        {"memo longer than the memo file",
         [firstRecord](QByteArray& db, QByteArray&) {
             PutLe32(db, firstRecord + 64 + 14, 0x7fff0000u);
         },
         "jegyzet-állománya (.MB) sérült"},
        {"memo offset past the memo file",
         [firstRecord](QByteArray& db, QByteArray&) {
             PutLe32(db, firstRecord + 64 + 10, 0x7fff00ffu);
         },
         "jegyzet-állománya (.MB) sérült"},
        {"memo file cut short", [](QByteArray&, QByteArray& mb) { mb.truncate(mb.size() / 2); },
         "jegyzet-állománya (.MB) sérült"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray db = good;
        QByteArray mb = goodMemo;
        c.damage(db, mb);
        WriteAll(file, db);
        WriteAll(dir.filePath("UGYFEL.MB"), mb);
        const LimitedResult r = RunLimited([&] { return ReadTable(file); });
        ASSERT_TRUE(r.finished) << r.failure.toStdString();
        EXPECT_TRUE(r.output.contains(QString::fromUtf8(c.expected))) << r.output.toStdString();
        if (!r.output.startsWith("ok")) {
            EXPECT_TRUE(r.output.contains(QDir::toNativeSeparators(file)))
                << r.output.toStdString();
        }
    }
}

TEST(ParadoxDamage, AWrongRecordCountRefusesTheImportAndNamesTheTable) {
    QTemporaryDir old;
    ASSERT_TRUE(WriteOldTable(old.filePath("PINCER.DB"),
                              {{"pincer", pxfLong, 4}, {"pincer_nev", pxfAlpha, 20}},
                              {{1, "Éva"}, {2, "Ödön"}}));
    WriteCustomers(old.filePath("UGYFEL.DB"));
    QByteArray db = ReadAll(old.filePath("UGYFEL.DB"));
    PutLe32(db, 6, 0); // the damage that used to drop the customers in silence
    WriteAll(old.filePath("UGYFEL.DB"), db);

    QTemporaryDir work;
    EmptyTestStore store(QDir(work.path()).filePath("Data"));
    ScriptedDialogs ui;
    RecordingView view;
    EXPECT_FALSE(ImportParadoxFolder(old.path(), store.location(), ui, view));
    ASSERT_EQ(ui.texts(K::Error).size(), 1);
    const QString message = ui.texts(K::Error)[0];
    EXPECT_TRUE(message.startsWith("Hiba az importálás közben:")) << message.toStdString();
    EXPECT_TRUE(message.contains("UGYFEL.DB tábla sérült")) << message.toStdString();
    EXPECT_TRUE(message.contains("az adatblokkjaiban 300")) << message.toStdString();
    EXPECT_TRUE(ui.texts(K::Info).isEmpty());
    if (TestOnServer()) {
        Database check;
        OpenDataFolder(check, store.location());
        EXPECT_EQ(check.tables(), QStringList());
    } else {
        EXPECT_FALSE(DataFolderHasDatabase(store.location()));
    }
}
