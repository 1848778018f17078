#include "BenchStore.h"

#include "core/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace {

QTextStream& outStream() {
    static QTextStream s(stdout);
    return s;
}

QTextStream& errStream() {
    static QTextStream s(stderr);
    return s;
}

QString dataOf(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("Data"));
}

// Builds the template in a side folder and renames it into place when done,
// so an interrupted generation is never taken for a finished one.
template <typename Fill> QString ensure(const QString& folder, Fill fill) {
    if (QFileInfo::exists(DatabaseFile(dataOf(folder))))
        return folder;
    const QString partial = folder + QStringLiteral(".partial");
    QDir(partial).removeRecursively();
    CreateDataFolder(dataOf(partial));
    {
        Database db;
        OpenDataFolder(db, dataOf(partial));
        fill(db);
        db.close();
    }
    QDir(folder).removeRecursively();
    if (!QDir().rename(partial, folder))
        throw DbError(QStringLiteral("A mintaadatbázis nem nevezhető át: ") + folder);
    return folder;
}

} // namespace

BenchDialogs::BenchDialogs() : TerminalDialogs(outStream(), errStream()) {}

BenchStore::BenchStore(const QString& templateFolder, const QString& workFolder)
    : app(db, ui), folder_(workFolder) {
    QDir(folder_).removeRecursively();
    QDir().mkpath(dataOf(folder_));
    if (!QFile::copy(DatabaseFile(dataOf(templateFolder)), DatabaseFile(dataOf(folder_))))
        throw DbError(QStringLiteral("A mintaadatbázis nem másolható: ") + folder_);
    OpenDataFolder(db, dataOf(folder_));
    app.printer = &printer;
    app.clock.setFixed(QDateTime(BenchOpenDay(), QTime(20, 0)));
    app.paths.programFolder = folder_;
    app.paths.settingsFolder = folder_;
    app.paths.settingsFile = QDir(folder_).filePath(QStringLiteral("ZelmoOne.ini"));
    app.beall.utvonal = dataOf(folder_);
    app.jog.felhasznalo = QStringLiteral("bench");
    app.jog.rendszergazda = app.jog.torzsszerkeszt = app.jog.napzar = app.jog.nyomtathat =
        app.jog.kasszanez = true;
    app.state.BusinessDate = BenchOpenDay();
    app.state.CurrentShift = 1;
    app.state.DayClosed = false;
}

BenchStore::~BenchStore() {
    db.close();
    QDir(folder_).removeRecursively();
}

QString EnsureTemplate(const QString& base, const BenchSize& size) {
    const QString folder =
        QDir(base).filePath(QStringLiteral("restaurant-s%1-seed%2").arg(size.scale).arg(size.seed));
    return ensure(folder, [&](Database& db) {
        std::fprintf(stderr, "generating the benchmark data (scale %g)...\n", size.scale);
        GenerateBenchData(db, size);
    });
}

QString EnsureWaiterTemplate(const QString& base, int count) {
    const QString folder = QDir(base).filePath(QStringLiteral("waiters-%1").arg(count));
    return ensure(folder, [&](Database& db) { GenerateWaiters(db, count); });
}
