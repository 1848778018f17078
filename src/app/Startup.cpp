#include "app/Startup.h"

#include "app/DbSettings.h"
#include "app/Login.h"
#include "app/OwnerData.h"
#include "app/SettingsFile.h"
#include "app/StartupPaths.h"
#include "app/Users.h"
#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "core/Version.h"
#include "print/ReceiptWidth.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

QString MainCaption(const QString& owner) {
    return QStringLiteral("Zelmo.One ") + ProgramVersion() + QStringLiteral(": [") + owner +
           QStringLiteral("]");
}

void LoadOwner(AppContext& app) {
    ApplyOwner(app.beall, ReadOwner(app.db));
}

bool AskAndCreateFirstAdministrator(AppContext& app) {
    return app.ui.AskFirstAdmin([&app](const FirstAdminInput& in) {
        return CreateFirstAdministrator(app, in.code, in.name, in.password, in.repeated);
    });
}

bool AskLogin(AppContext& app) {
    return app.ui.AskLogin([&app](const QString& code, const QString& password) {
        try {
            return LoginAttempt(app, code, password);
        } catch (const DbError& e) {
            app.ui.ErrorBox(e.message());
            return false;
        }
    });
}

namespace {

bool DataFolderMissing(const QString& folder) {
    return !IsServerLocation(folder) && (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir());
}

bool IsDefaultDataFolder(const AppContext& app) {
    return QDir::cleanPath(app.beall.utvonal) ==
           QDir::cleanPath(DefaultDataFolder(app.paths.settingsFolder));
}

void OpenDatabase(AppContext& app) {
    if (app.db.isOpen())
        app.db.close();
    try {
        // A new installation: the default data folder gets a new database.
        // Any other folder must already hold one.
        if (IsDefaultDataFolder(app) && !DataFolderHasDatabase(app.beall.utvonal))
            CreateDataFolder(app.beall.utvonal);
        // A server that wants a password libpq's own means do not give asks
        // for it once; it is kept in memory only, never in the settings file.
        const PasswordPrompt ask = [&app](QString& password) {
            return app.ui.AskText(QStringLiteral("Adatbázis-kiszolgáló"), QStringLiteral("Jelszó:"),
                                  password, QLatin1Char('*'));
        };
        OpenDataFolder(app.db, app.beall.utvonal, ask);
        RequireStoreTables(app.db);
    } catch (const DbError& e) {
        // The reason (a server's address or login, a missing or damaged
        // database file) and the way out follow the sentence.
        app.ui.ErrorBox(QStringLiteral("Adatbázis megnyitása sikertelen\r\n") + e.message());
        app.state.StartFailed = true;
    }
}

void RunSteps(AppContext& app, const StartupServices& s) {
    MainState& st = app.state;
    // The full version change only when the store was left by another version.
    if (!SchemaIsCurrent(app.db))
        UpgradeSchema(app.db);

    // The windows the day needs are built while the first window waits for typing.
    if (s.whileWaitingForLogin)
        s.whileWaitingForLogin();

    if (!UsersExist(app.db) && !AskAndCreateFirstAdministrator(app)) {
        st.StartFailed = true;
        return;
    }
    if (!AskLogin(app)) {
        st.StartFailed = true;
        return;
    }

    LoadOwner(app);

    if (app.beall.VanValuta) {
        double rate = app.beall.Szorzo;
        if (app.ui.AskNumber(QStringLiteral("Euro szorzó megadás"),
                             QStringLiteral("Adja meg a mai árfolyamot"), rate))
            app.beall.Szorzo = rate;
    }

    QDate day = app.clock.today();
    int shift = 1;
    if (!app.ui.AskDayAndShift(day, shift)) {
        st.StartFailed = true;
        return;
    }
    if (s.openDay)
        s.openDay(app, shift, day);

    LoadDbSettings(app);

    ApplyReceiptWidth(app);
}

} // namespace

bool RunStartup(AppContext& app, const StartupServices& s) {
    MainState& st = app.state;
    st.StartFailed = false;

    RenameAndRelocateSettings(app.paths);

    if (s.loadSettings)
        s.loadSettings(app);
    if (DataFolderMissing(app.beall.utvonal) && !IsDefaultDataFolder(app)) {
        const QString fallback = DefaultDataFolder(app.paths.settingsFolder);
        app.ui.ErrorBox(MissingDataFolderMessage(app.beall.utvonal, fallback));
        app.beall.utvonal = fallback;
        if (s.writeDataFolder)
            s.writeDataFolder(app);
    }

    st.LastBillNo = -1;

    OpenDatabase(app);
    if (st.StartFailed)
        return false;
    if (s.storeOpened)
        s.storeOpened(app);

    try {
        RunSteps(app, s);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
        st.StartFailed = true;
    }
    return !st.StartFailed;
}
