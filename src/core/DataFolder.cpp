#include "core/DataFolder.h"

#include "core/Database.h"
#include "core/Defaults.h"
#include "core/Schema.h"

#include <QDir>
#include <QFileInfo>

QString DatabaseFile(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QString::fromLatin1(kDatabaseFileName));
}

bool DataFolderHasDatabase(const QString& dataFolder) {
    return QFileInfo(DatabaseFile(dataFolder)).isFile();
}

bool CreateDataFolder(const QString& dataFolder) {
    if (DataFolderHasDatabase(dataFolder))
        return false;
    if (!QDir().mkpath(dataFolder))
        throw DbError(QStringLiteral("Az adatbázis mappa nem hozható létre: %1").arg(dataFolder));
    const QString file = DatabaseFile(dataFolder);
    const QString partial = file + QStringLiteral(".new");
    QFile::remove(partial);
    {
        Database db;
        db.open(partial);
        try {
            CreateSchema(db);
        } catch (...) {
            db.close();
            QFile::remove(partial);
            throw;
        }
        db.close();
    }
    // The finished file appears under its real name only when it is whole.
    if (!QFile::rename(partial, file)) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("Az adatbázis fájl nem hozható létre: %1").arg(file));
    }
    return true;
}

void OpenDataFolder(Database& db, const QString& dataFolder) {
    const QString file = DatabaseFile(dataFolder);
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("Nincs adatbázis a mappában: %1").arg(dataFolder));
    db.open(file);
}
