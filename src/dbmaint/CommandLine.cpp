/*
 * Runs one maintenance command from the command line. The first argument picks the command, and
 * the remaining arguments are checked for count and form before any database work. Each command
 * then opens a data folder or server database and calls the matching create, upgrade, repair,
 * restore, import, administrator or NTAK queue routine. Reports go to out and failures to err. The
 * return value is the exit code: 0 on success, 1 on failure, 2 on bad parameters. DbError and
 * PrinterFileError thrown inside the routines become exit code 1.
 */
#include "dbmaint/CommandLine.h"

#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/Secrets.h"
#include "core/SqlDialect.h"
#include "core/UnitOfWork.h"
#include "core/Version.h"
#include "dbmaint/DemoData.h"
#include "dbmaint/FileRecovery.h"
#include "dbmaint/Maintenance.h"
#include "dbmaint/ParadoxImport.h"
#include "dbmaint/Restore.h"
#include "dbmaint/TerminalDialogs.h"
#include "dbmaint/VersionChange.h"
#include "print/PrinterCsv.h"
#include "service/NtakMonitor.h"

#include <QDir>
#include <QFileInfo>

namespace {

// This text is printed for --help and after every malformed parameter list. It holds accented
// characters, so it is always decoded with fromUtf8.
const char* const kUsage =
    "Használat:\n"
    "  dbmaint --create MAPPA        új adatmappa létrehozása a teljes adatszerkezettel\n"
    "                                (MAPPA helyén állhat postgresql://… cím is: a teljes\n"
    "                                adatszerkezet egy meglévő, üres adatbázisba kerül)\n"
    "  dbmaint --create MAPPA --demo ugyanez bemutató adatokkal (asztalok, pincérek,\n"
    "                                árlista, receptek, raktári készletek), az admin\n"
    "                                belépéssel (jelszó: admin); ha a MAPPA neve Data,\n"
    "                                a szülőmappába bemutató Nyomtato.csv kerül\n"
    "  dbmaint --add-admin MAPPA KÓD rendszergazda felvétele vagy jelszavának visszaállítása;\n"
    "                                a jelszót a szabványos bemenetről olvassa\n"
    "  dbmaint --upgrade MAPPA       verzióváltás: hiányzó táblák és mezők pótlása a\n"
    "                                kitöltő értékekkel, utána karbantartás\n"
    "  dbmaint --repair MAPPA        karbantartás: épség-ellenőrzés (sérült fájlnál\n"
    "                                helyreállítás, a sérült fájl megmarad), dátum\n"
    "                                nélküli rendelések törlése, indexek újraépítése\n"
    "  dbmaint --import-paradox RÉGI ÚJ\n"
    "                                a régi program adatmappájának (.DB táblák) átvétele\n"
    "                                egy új adatmappába (vagy üres postgresql://…\n"
    "                                adatbázisba), utána verzióváltás és karbantartás;\n"
    "                                a régi mappa nem változik\n"
    "  dbmaint --restore ZIP MAPPA   biztonsági mentés visszaállítása: a mentés\n"
    "                                adatbázisát ellenőrzi, csak utána cseréli az\n"
    "                                adatmappát; a régi mappa MAPPA.regi-DÁTUM néven\n"
    "                                megmarad (postgresql://… cím esetén a mentés SQL\n"
    "                                fájlja egy üres adatbázisba kerül)\n"
    "      ... --ignore-stale        a futó program régi (nem frissülő) jelzését törli;\n"
    "                                friss jelzés esetén a művelet nem indul\n"
    "  dbmaint --ntak-list MAPPA [ÁLLAPOT]\n"
    "                                az NTAK-nak szánt üzenetek állapotonkénti száma és\n"
    "                                listája (ÁLLAPOT: VAR, ELKULDVE, SIKERES, ELUTASITVA,\n"
    "                                HIBAS; megadva csak az abban lévők)\n"
    "  dbmaint --ntak-resend MAPPA SORSZÁM\n"
    "                                egy elutasított vagy várakozó NTAK üzenet\n"
    "                                újraküldése (a futó program a következő körben küldi)\n"
    "  dbmaint --version             a program változata\n"
    "  dbmaint --help                ez a leírás\n"
    "\n"
    "\n"
    "A postgresql://… címben ne legyen jelszó (a folyamatlistában mindenki látja): a\n"
    "jelszót a ~/.pgpass fájl vagy a PGPASSFILE változóban megnevezett fájl adja.\n"
    "\n"
    "A kilépési kód 0, ha minden sikerült, 1 hiba esetén, 2 hibás paraméternél.\n";

} // namespace

// Hashes the password, then checks whether the code exists as a user. An existing user gets the
// new hash and all six right flags set to 'I'. Otherwise a new user is inserted with the code also
// used as its name. Everything runs inside one unit of work that is committed at the end.
void AddAdministrator(const QString& dataFolder, const QString& code, const QString& password) {
    Database db;
    OpenDataFolder(db, dataFolder);
    // Only the result of HashSecret reaches the database; the plain password is never passed to an
    // SQL statement.
    const QString hash = HashSecret(password);
    UnitOfWork uow(db);
    // Any row with this code selects the update path. Running the command twice with the same code
    // therefore resets that user instead of adding a duplicate.
    const bool exists =
        db.value(QStringLiteral("SELECT COUNT(*) FROM felhasznalo WHERE felhasznalo = ?;"), {code})
            .toInt() > 0;
    if (exists) {
        db.exec(QStringLiteral("UPDATE felhasznalo SET jelszo = ?, rendszergazda = 'I', "
                               "torzsszerkeszt = 'I', napzar = 'I', nyomtathat = 'I', "
                               "kasszanez = 'I', javithat = 'I' WHERE felhasznalo = ?;"),
                {hash, code});
    } else {
        db.exec(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev, jelszo, "
                               "rendszergazda, torzsszerkeszt, napzar, nyomtathat, kasszanez, "
                               "javithat) VALUES (?, ?, ?, 'I', 'I', 'I', 'I', 'I', 'I');"),
                {code, code, hash});
    }
    uow.commit();
}

// Every branch below returns. A command that matches no branch falls through to the
// unknown-command message.
int RunDbmaintCommandLine(const QStringList& args, QTextStream& in, QTextStream& out,
                          QTextStream& err) {
    // args.value(0) gives an empty string when there are no arguments, which leads to the help
    // branch.
    const QString cmd = args.value(0);
    // A password on the command line is visible to every user of the machine.
    for (const QString& a : args) {
        // Every argument is checked, not just the locations, and this happens before any command
        // runs. One postgresql address carrying a password refuses the whole call with code 2.
        if (LocationHoldsPassword(a)) {
            err << PasswordInLocationText() << QLatin1Char('\n');
            return 2;
        }
    }
    try {
        if (cmd == QLatin1String("--help") || cmd == QLatin1String("-h") || cmd.isEmpty()) {
            out << QString::fromUtf8(kUsage);
            // An explicit --help or -h succeeds with 0. A call with no command at all counts as a
            // parameter error (2), although the usage text goes to out in both cases.
            return cmd.isEmpty() ? 2 : 0;
        }
        if (cmd == QLatin1String("--version")) {
            out << QStringLiteral("Zelmo.One dbmaint ") + ProgramVersion() + QStringLiteral("\n");
            return 0;
        }
        if (cmd == QLatin1String("--create")) {
            // --demo is accepted only as the third argument. "--create X --demo" makes demo data,
            // while "--create X other" prints the usage and returns 2.
            const bool demo = args.size() == 3 && args[2] == QLatin1String("--demo");
            if (args.size() != 2 && !demo) {
                err << QString::fromUtf8(kUsage);
                return 2;
            }
            const QString folder = args[1];
            const bool server = IsServerLocation(folder);
            // A false result means the location already held something. A server database with
            // tables is an error; a folder goes on to be checked.
            if (!CreateDataFolder(folder)) {
                if (server) {
                    err << QStringLiteral("Az adatbázisban már vannak táblák, nem változott: "
                                          "%1\n")
                               .arg(folder);
                    return 1;
                }
                // An existing file that is no sound database is not "done".
                const QStringList findings = CheckDatabaseFile(DatabaseFile(folder));
                // A sound existing database file counts as success (exit 0). A damaged one fails
                // with at most its first three findings and a pointer to --repair.
                if (!findings.isEmpty()) {
                    err << QStringLiteral("A mappában lévő adatbázisfájl sérült vagy nem "
                                          "adatbázis, nem változott: %1\n%2\nA helyreállításhoz "
                                          "futtassa: dbmaint --repair %3\n")
                               .arg(DatabaseFile(folder),
                                    findings.mid(0, 3).join(QLatin1Char('\n')), folder);
                    return 1;
                }
                out << QStringLiteral("A mappában már van adatbázis, nem változott: %1\n")
                           .arg(folder);
                return 0;
            }
            if (demo) {
                {
                    Database db;
                    OpenDataFolder(db, folder);
                    FillDemoData(db);
                }
                // The demo administrator's code is also used as its password.
                AddAdministrator(folder, QString::fromLatin1(kDemoAdmin),
                                 QString::fromLatin1(kDemoAdmin));
            }
            out << QStringLiteral("Az adatbázis elkészült: %1\n")
                       .arg(server ? folder : DatabaseFile(folder));
            if (demo) {
                out << QStringLiteral("Bemutató belépés: %1, jelszó: %1\n")
                           .arg(QString::fromLatin1(kDemoAdmin));
                // The default layout keeps the data in the "Data" folder of the
                // settings folder; the demo printer list goes next to it.
                const QDir data(folder);
                // The printer file goes into the parent of the data folder. For example,
                // /srv/pos/Data gives /srv/pos/Nyomtato.csv.
                const QString printers = QDir(QFileInfo(data.absolutePath()).path())
                                             .filePath(QStringLiteral("Nyomtato.csv"));
                // The demo printer file is written only for a local folder named exactly "Data",
                // and only when no printer file exists yet, so an existing list is never replaced.
                if (!server && data.dirName() == QLatin1String("Data") &&
                    !QFileInfo::exists(printers)) {
                    WritePrinterFile(printers, DemoPrinters());
                    out << QStringLiteral("Nyomtatók: %1\n")
                               .arg(QDir::toNativeSeparators(printers));
                }
            }
            return 0;
        }
        if (cmd == QLatin1String("--upgrade") || cmd == QLatin1String("--repair")) {
            // --ignore-stale is accepted only as the third argument, as in "--repair X
            // --ignore-stale".
            const bool ignoreStale = args.size() == 3 && args[2] == QLatin1String("--ignore-stale");
            if (args.size() != 2 && !ignoreStale) {
                err << QString::fromUtf8(kUsage);
                return 2;
            }
            TerminalDialogs ui(out, err);
            TerminalView view(out);
            const bool upgrade = cmd == QLatin1String("--upgrade");
            // For --repair, ok starts true and only maintenance runs. For --upgrade, maintenance
            // runs only after the version change has succeeded.
            bool ok = !upgrade || RunVersionChange(args[1], ui, view, nullptr, ignoreStale);
            if (ok)
                ok = RunMaintenance(args[1], ui, view, ignoreStale);
            // Success also needs ui.errors() to be zero. A routine that returns true but has
            // reported an error through ui still ends with exit code 1.
            if (ok && ui.errors() == 0) {
                out << (upgrade ? QStringLiteral("A verzióváltás és a karbantartás sikeresen "
                                                 "befejeződött.\n")
                                : QStringLiteral("A karbantartás sikeresen befejeződött.\n"));
                return 0;
            }
            err << (upgrade ? QStringLiteral("A verzióváltás hibával fejeződött be.\n")
                            : QStringLiteral("A karbantartás hibával fejeződött be.\n"));
            return 1;
        }
        if (cmd == QLatin1String("--restore")) {
            // Restore takes both a ZIP and a folder, so the flag has to be the fourth argument.
            const bool ignoreStale = args.size() == 4 && args[3] == QLatin1String("--ignore-stale");
            if (args.size() != 3 && !ignoreStale) {
                err << QString::fromUtf8(kUsage);
                return 2;
            }
            TerminalDialogs ui(out, err);
            TerminalView view(out);
            // RunRestore prints its own messages, and this branch only maps its result to 0 or 1.
            return RunRestore(args[1], args[2], ui, view, ignoreStale) ? 0 : 1;
        }
        if (cmd == QLatin1String("--import-paradox")) {
            if (args.size() != 3) {
                err << QString::fromUtf8(kUsage);
                return 2;
            }
            TerminalDialogs ui(out, err);
            TerminalView view(out);
            // As with the upgrade, a true result together with errors reported through ui counts
            // as failure.
            if (ImportParadoxFolder(args[1], args[2], ui, view) && ui.errors() == 0)
                return 0;
            err << QStringLiteral("Az importálás hibával fejeződött be.\n");
            return 1;
        }
        if (cmd == QLatin1String("--add-admin")) {
            // A code made only of spaces is rejected as a parameter error.
            if (args.size() != 3 || args[2].trimmed().isEmpty()) {
                err << QString::fromUtf8(kUsage);
                return 2;
            }
            const QString code = args[2];
            // An over-long code is refused with code 1 before any password is read, compared
            // against the width of the felhasznalo column.
            if (code.size() >
                ColumnWidth(QStringLiteral("felhasznalo"), QStringLiteral("felhasznalo"))) {
                err << QStringLiteral("A felhasználói kód túl hosszú.\n");
                return 1;
            }
            // Only the first line of standard input is taken as the password. A trailing carriage
            // return from a Windows line end is removed, so "abc\r" becomes "abc".
            QString password = in.readLine();
            if (password.endsWith(QLatin1Char('\r')))
                password.chop(1);
            if (password.isEmpty()) {
                err << QStringLiteral("A jelszó nem lehet üres.\n");
                return 1;
            }
            AddAdministrator(args[1], code, password);
            out << QStringLiteral("A(z) %1 felhasználó minden joggal rögzítve.\n").arg(code);
            return 0;
        }
        if (cmd == QLatin1String("--ntak-list")) {
            if (args.size() != 2 && args.size() != 3) {
                err << QString::fromUtf8(kUsage);
                return 2;
            }
            // The state is trimmed and upper-cased, so " var" matches VAR. A missing third
            // argument gives an empty state, which lists every message.
            const QString state = args.value(2).trimmed().toUpper();
            // An unknown state is a parameter error (2), and the message lists the valid states.
            if (!state.isEmpty() && !NtakStates().contains(state)) {
                err << QStringLiteral("Ismeretlen állapot: %1 (lehet: %2)\n")
                           .arg(args[2], NtakStates().join(QStringLiteral(", ")));
                return 2;
            }
            Database db;
            OpenDataFolder(db, args[1]);
            // First prints each state with its display name and count, then one line per message,
            // filtered by the state when one was given.
            for (const auto& [name, count] : CountNtakStates(db))
                out << QStringLiteral("%1 (%2): %3\n").arg(name, NtakStateName(name)).arg(count);
            for (const NtakMessage& m : LoadNtakMessages(db, state))
                out << NtakMessageLine(m) << QLatin1Char('\n');
            return 0;
        }
        if (cmd == QLatin1String("--ntak-resend")) {
            bool numeric = false;
            // A missing or non-numeric third argument fails the toInt check, and 0 or a negative
            // number is refused too. All of these return 2.
            const int key = args.value(2).toInt(&numeric);
            if (args.size() != 3 || !numeric || key <= 0) {
                err << QString::fromUtf8(kUsage);
                return 2;
            }
            Database db;
            OpenDataFolder(db, args[1]);
            // The lookup, the check and the requeue share one unit of work. On refusal the
            // function returns before commit.
            UnitOfWork uow(db);
            const std::optional<NtakMessage> m = LoadNtakMessage(db, key);
            // A missing message gets its own refusal text. Otherwise NtakResendRefusal decides,
            // and an empty string means the resend is allowed.
            const QString refusal = m ? NtakResendRefusal(*m)
                                      : QStringLiteral("Nincs %1. sorszámú NTAK üzenet.").arg(key);
            if (!refusal.isEmpty()) {
                err << refusal << QLatin1Char('\n');
                return 1;
            }
            RequeueNtakMessage(db, key);
            uow.commit();
            // m is set here, because an empty refusal is only possible when the message was found.
            out << QStringLiteral("A(z) %1. üzenet (%2) újra küldésre vár.\n").arg(key).arg(m->id);
            return 0;
        }
        // An unknown command prints its name followed by the full usage text and returns 2.
        err << QStringLiteral("Ismeretlen parancs: %1\n").arg(cmd) << QString::fromUtf8(kUsage);
        return 2;
    } catch (const DbError& e) {
        err << QStringLiteral("Hiba: %1\n").arg(e.message());
        return 1;
    } catch (const PrinterFileError& e) {
        err << QStringLiteral("Hiba: %1\n").arg(e.message());
        return 1;
    }
}
