/*
 * Holds the fixed name lists that the stored printer codes index into. It builds the port choices
 * from fixed names, device files found on disk, print queues and a network entry. It also looks up
 * one printer in the CSV list kept in the settings folder. SetDisplayNames turns the codes into
 * names, and an unknown code gives an empty name. LoadPrinter rereads the whole file on each call.
 */
#include "print/Printer.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "print/PrinterCsv.h"

#include "print/RawJobs.h"

#include <QDir>
#include <QFile>

#include <algorithm>

QStringList PrinterKindNames() {
    return {QStringLiteral("Rendszernyomtató, CUPS (grafikus)"),
            QStringLiteral("Rendszernyomtató, CUPS (szöveges)"),
            QStringLiteral("Direkt nyomtatás (Port)")};
}

QStringList CodePageNames() {
    return {QStringLiteral("Windows1250"), QStringLiteral("PC850"), QStringLiteral("PC852"),
            QStringLiteral("PC437")};
}

QStringList BrandNames() {
    return {QStringLiteral("Star"), QStringLiteral("Samsung"), QStringLiteral("Elzab"),
            QStringLiteral("Egyéb nyomtató")};
}

QStringList PortNames() {
    return {QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
            QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
            QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6"),
            QStringLiteral("FILE")};
}

// The order is the fixed names, then the device files of devFolder/usb and devFolder, then the
// queues, then the network entry last.
QStringList PortChoices(const QStringList& queues, const QString& devFolder) {
    QStringList out = PortNames();
    const std::pair<const char*, const char*> devices[] = {
        {"usb", "lp*"}, {"", "lp*"}, {"", "ttyUSB*"}, {"", "ttyACM*"}};
    for (const auto& [sub, pattern] : devices) {
        const QDir dir(QDir(devFolder).filePath(QString::fromLatin1(sub)));
        // Device nodes are not regular files, so QDir::System is needed to list them.
        QStringList names =
            dir.entryList({QString::fromLatin1(pattern)},
                          QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        // lp10 after lp9.
        std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            // Shorter names sort first and equal lengths sort by text, so lp2 comes before lp10.
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        for (const QString& n : names)
            out << QDir::cleanPath(dir.filePath(n));
    }
    for (const QString& q : queues)
        out << QueuePortName(q);
    out << NetworkPortChoice();
    return out;
}

QString NetworkPortChoice() {
    return QStringLiteral("Hálózati nyomtató (socket://gép:9100)…");
}

// For example, code 1 in CodePageNames gives "PC850", while -1 or 4 gives an empty string.
QString NameOfCode(const QStringList& names, int code) {
    return code >= 0 && code < names.size() ? names[code] : QString();
}

void SetDisplayNames(TNyomtato& p) {
    p.nyomtipus_nev = NameOfCode(PrinterKindNames(), p.nyomtipus);
    p.kodlapkonv_nev = NameOfCode(CodePageNames(), p.kodlapkonv);
    p.marka_nev = NameOfCode(BrandNames(), p.marka);
}

QString PrinterListFile(const AppContext& app) {
    return QDir(app.paths.settingsFolder).filePath(QStringLiteral("Nyomtato.csv"));
}

// A missing file returns false without a message. A file that cannot be read shows an error box
// and returns false. The first entry with the number wins, and out is left unchanged whenever the
// result is false.
bool LoadPrinter(AppContext& app, int number, TNyomtato& out) {
    const QString file = PrinterListFile(app);
    if (!QFile::exists(file))
        return false;
    QList<TNyomtato> list;
    try {
        list = ReadPrinterFile(file);
    } catch (const PrinterFileError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
    for (const TNyomtato& p : list) {
        if (p.nyomtato == number) {
            out = p;
            return true;
        }
    }
    return false;
}
