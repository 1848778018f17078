#include "print/Printer.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "print/PrinterCsv.h"

#include <QDir>
#include <QFile>

QStringList PrinterKindNames() {
    return {QStringLiteral("Windows nyomtatás (grafikus)"),
            QStringLiteral("Windows nyomtatás (szöveges)"),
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
