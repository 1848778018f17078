#pragma once

#include <QString>
#include <QStringList>

struct AppContext;

// One printer of the workstation's printer list. The number is the printer's
// 1-based place in the list. Read for printing, a missing text is empty, a
// missing number 0 and a missing cutter false.
struct TNyomtato {
    int nyomtato = 0;
    QString nyomtato_nev; // CUPS queue (kinds 0 and 1) or port name (kind 2)
    int nyomtipus = 0;    // PrinterKind
    int kodlapkonv = 0;   // CodePage, -1 not chosen
    QString betutipus;    // font of a graphic printer
    int betumeret = 0;    // font size in points
    int szeles = 0;       // paper width in characters
    int extrasor = 0;     // blank lines fed after each print
    int marka = 0;        // PrinterBrand, -1 not chosen
    bool cutter = false;
    QString nyomtipus_nev;
    QString kodlapkonv_nev;
    QString marka_nev;

    // Whether betumeret and cutter hold a value; the file writes a missing
    // value as nothing (graphic printers have no cutter, text printers no font).
    bool hasBetumeret = true;
    bool hasCutter = true;

    bool operator==(const TNyomtato&) const = default;
};

// Sane ranges of the numbers of a printer. The printer list file is edited by
// hand too: the reader pulls a value outside its range to the nearest end, so
// a mistyped width can never make a start build a gigantic line.
struct PrinterLimit {
    int min;
    int max;
    int clamp(int v) const { return v < min ? min : v > max ? max : v; }
};
inline constexpr PrinterLimit kPrinterNumberLimit{0, 99};
// 0 stands for "not set" in the file.
inline constexpr PrinterLimit kPaperWidthLimit{0, 200};
inline constexpr PrinterLimit kFontSizeLimit{0, 72};
inline constexpr PrinterLimit kExtraRowsLimit{0, 50};
inline constexpr PrinterLimit kCodeLimit{-1, 99}; // kind, code page, brand

enum PrinterKind { KindGraphic = 0, KindRawQueue = 1, KindPort = 2 };
enum CodePage { CodePageWin1250 = 0, CodePagePC850 = 1, CodePagePC852 = 2, CodePagePC437 = 3 };
enum PrinterBrand { BrandStar = 0, BrandSamsung = 1, BrandElzab = 2, BrandOther = 3 };

// The choice lists of the new-printer dialogs; an index is the stored code.
QStringList PrinterKindNames();
QStringList CodePageNames();
QStringList BrandNames();
QStringList PortNames();
// The choices of the port question: the port names above (the values the
// printer list file has always held), then the printer devices of this
// machine under devFolder (usb/lp*, lp*, ttyUSB*, ttyACM*), then each system
// printer queue ("cups:Pult"), and last NetworkPortChoice().
QStringList PortChoices(const QStringList& queues,
                        const QString& devFolder = QStringLiteral("/dev"));
// The last port choice: a network printer whose address is asked next.
QString NetworkPortChoice();

// The display name of a code; empty text for a code without a name (-1).
QString NameOfCode(const QStringList& names, int code);
// Sets the three display names from the codes, as every save does.
void SetDisplayNames(TNyomtato& p);

// "Nyomtato.csv" in the settings folder.
QString PrinterListFile(const AppContext& app);

// Reads the printer list file (on every call: there is no cache) and fills
// out with the printer of that number. Returns false and leaves out unchanged
// when the file or the printer is missing. A damaged file is reported through
// the dialogs and reads as no printer.
bool LoadPrinter(AppContext& app, int number, TNyomtato& out);
