/*
 * Keeps the printers window's editable copy of the printer list and loads it from and saves it to
 * the file. Every edit goes through save, which sets the display names, re-sorts rows_ by number
 * and moves current_ to the edited printer. opened_ holds the rows as loaded, so changed()
 * compares against them. addNew gathers a new printer through the dialogs, removeCurrent renumbers
 * the list, and the moves trade numbers through the parking number kSwapNumber. ReadPrinterList
 * turns a damaged file into an empty list plus a copy of the file, and WritePrinterList reports a
 * failed write.
 */
#include "print/PrinterList.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/Win1250.h"
#include "print/PrinterCsv.h"
#include "print/PrinterOutput.h"
#include "print/RawJobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace {
// One above kMaxPrinters; a printer is parked on this number while two printers trade numbers.
constexpr int kSwapNumber = 99;
}

PrinterList::PrinterList(QList<TNyomtato> printers) : rows_(std::move(printers)) {
    std::stable_sort(rows_.begin(), rows_.end(), [](const TNyomtato& a, const TNyomtato& b) {
        return a.nyomtato < b.nyomtato;
    });
    current_ = rows_.isEmpty() ? -1 : 0;
    // opened_ is taken after sorting, so a file stored out of order does not count as changed.
    opened_ = rows_;
}

// A row outside the list is ignored.
void PrinterList::setCurrent(int row) {
    if (row >= 0 && row < count())
        current_ = row;
}

int PrinterList::find(int number) const {
    for (int i = 0; i < count(); ++i)
        if (rows_[i].nyomtato == number)
            return i;
    return -1;
}

// The sort runs on row indices so the edited row can be found again: order[k] is the old row now
// at place k. With numbers 1,2,3 and row 0 saved as 99, order is 1,2,0 and current_ becomes 2.
void PrinterList::save(int row, TNyomtato p) {
    SetDisplayNames(p);
    if (row < 0) {
        rows_ << p;
        row = count() - 1;
    } else {
        rows_[row] = p;
    }
    QList<int> order(count());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return rows_[a].nyomtato < rows_[b].nyomtato; });
    QList<TNyomtato> sorted;
    for (int i : order)
        sorted << rows_[i];
    rows_ = sorted;
    current_ = int(order.indexOf(row));
}

bool PrinterList::addNew(AppContext& app) {
    Dialogs& ui = app.ui;
    // The new number follows the last row's number, not the count, so gaps remain: with numbers
    // 1,2,5 the new printer gets 6.
    const int last = rows_.isEmpty() ? 0 : rows_.last().nyomtato;
    if (last >= kMaxPrinters) {
        ui.ErrorBox(QStringLiteral("Legfeljebb %1 nyomtató adható meg.").arg(kMaxPrinters));
        return false;
    }
    TNyomtato p;
    p.nyomtato = last + 1;
    // -1 means not chosen; graphic printers keep -1 because only the other kinds ask for these.
    p.kodlapkonv = -1;
    p.marka = -1;

    // The chosen index is the stored code; a negative index means the user cancelled.
    p.nyomtipus = ui.ChooseFromList(0, PrinterKindNames(), QStringLiteral("Nyomtatás típusa"));
    if (p.nyomtipus < 0)
        return false;

    auto choosePrinter = [&]() {
        const QStringList installed = PrinterOutputOf(app).installedPrinters();
        if (installed.isEmpty()) {
            ui.ErrorBox(QStringLiteral("Nincs telepített nyomtató."));
            return false;
        }
        const int i = ui.ChooseFromList(0, installed, QStringLiteral("Nyomtató választás"));
        if (i < 0 || i >= installed.size())
            return false;
        // The printer list file is Windows-1250: a name it cannot hold would
        // come back as another printer's name.
        if (FromWin1250(ToWin1250(installed[i])) != installed[i]) {
            ui.ErrorBox(QStringLiteral("A(z) „%1” nyomtató nevében a Windows-1250 kódlapon nem "
                                       "szereplő betű van, ezért a nyomtatólistába nem menthető. "
                                       "Nevezze át a nyomtatót a rendszerben.")
                            .arg(installed[i]));
            return false;
        }
        p.nyomtato_nev = installed[i];
        return true;
    };
    // Asks again until the number lies within its range.
    auto askWhole = [&](const QString& caption, const QString& prompt, int initial,
                        PrinterLimit limit, int& out) {
        // The range is checked on the unrounded value before rounding: 9.6 is refused for width,
        // while 10.4 is accepted and stored as 10.
        double v = initial;
        for (;;) {
            if (!ui.AskNumber(caption, prompt, v))
                return false;
            if (v >= limit.min && v <= limit.max)
                break;
            ui.ErrorBox(
                QStringLiteral("Az érték %1 és %2 között lehet.").arg(limit.min).arg(limit.max));
        }
        out = qRound(v);
        return true;
    };
    auto askWidthAndExtra = [&]() {
        return askWhole(QStringLiteral("Szélesség"),
                        QStringLiteral("Adja meg a papír szélességét karakterben!"), 40,
                        PrinterLimit{10, kPaperWidthLimit.max}, p.szeles) &&
               askWhole(QStringLiteral("Extra sorok"),
                        QStringLiteral("Hány sort emeljen a nyomtató a nyomtatás után?"), 5,
                        kExtraRowsLimit, p.extrasor);
    };

    if (p.nyomtipus == KindGraphic) {
        if (!choosePrinter())
            return false;
        QString family = QStringLiteral("Courier New");
        int size = 10;
        if (!ui.ChooseFont(family, size))
            return false;
        p.betutipus = family;
        p.betumeret = size;
        if (!askWidthAndExtra())
            return false;
        // A graphic printer stores no cutter, so the file writes that value as nothing.
        p.hasCutter = false;
    } else {
        if (p.nyomtipus == KindRawQueue) {
            if (!choosePrinter())
                return false;
        } else {
            const QStringList ports = PortChoices(PrinterOutputOf(app).installedPrinters());
            const int i = ui.ChooseFromList(0, ports, QStringLiteral("Port választás"));
            if (i < 0 || i >= ports.size())
                return false;
            p.nyomtato_nev = ports[i];
            if (ports[i] == NetworkPortChoice()) {
                QString address = QStringLiteral("socket://");
                for (;;) {
                    if (!ui.AskText(QStringLiteral("Hálózati nyomtató"),
                                    QStringLiteral("Adja meg a nyomtató címét (socket://gép:9100)"),
                                    address))
                        return false;
                    // An empty result from NetworkPortName means the address was not accepted, and
                    // the question is asked again.
                    p.nyomtato_nev = NetworkPortName(address);
                    if (!p.nyomtato_nev.isEmpty())
                        break;
                    ui.ErrorBox(QStringLiteral("„%1” nem nyomtatócím. Például: "
                                               "socket://192.168.1.50:9100")
                                    .arg(address));
                }
            }
            // Port and network names get the same Windows-1250 round-trip check as queue names.
            if (FromWin1250(ToWin1250(p.nyomtato_nev)) != p.nyomtato_nev) {
                ui.ErrorBox(QStringLiteral("A(z) „%1” port nevében a Windows-1250 kódlapon nem "
                                           "szereplő betű van, ezért a nyomtatólistába nem "
                                           "menthető.")
                                .arg(p.nyomtato_nev));
                return false;
            }
        }
        p.kodlapkonv = ui.ChooseFromList(0, CodePageNames(), QStringLiteral("Kódlap"));
        if (p.kodlapkonv < 0)
            return false;
        p.marka = ui.ChooseFromList(0, BrandNames(), QStringLiteral("Nyomtató gyártmány"));
        if (p.marka < 0)
            return false;
        if (!askWidthAndExtra())
            return false;
        p.cutter = ui.ConfirmBox(QStringLiteral("A nyomtató rendelkezik vágóegységgel?"),
                                 QStringLiteral("Vágóegység"));
        // A text printer stores no font size, so the file writes that value as nothing.
        p.hasBetumeret = false;
    }
    save(-1, p);
    return true;
}

// Renumbering runs even when deletion is refused. Each save keeps the order, because the numbers
// follow the sorted rows: 1,3,4 becomes 1,2,3. The final line overrides the current row that save
// set.
void PrinterList::removeCurrent(AppContext& app) {
    if (current_ >= 0 && app.ui.ConfirmBox(QStringLiteral("Valóban töröljem a nyomtatót?"),
                                           QStringLiteral("Megerősítés")))
        rows_.removeAt(current_);
    for (int i = 0; i < count(); ++i) {
        TNyomtato p = rows_[i];
        p.nyomtato = i + 1;
        save(i, p);
    }
    current_ = rows_.isEmpty() ? -1 : 0;
}

// The bounds use numbers rather than rows; after removeCurrent, number equals row plus one.
void PrinterList::moveUp() {
    if (current_ >= 0 && rows_[current_].nyomtato > 1)
        swapCurrentWith(rows_[current_].nyomtato - 1);
}

void PrinterList::moveDown() {
    if (current_ >= 0 && rows_[current_].nyomtato < count())
        swapCurrentWith(rows_[current_].nyomtato + 1);
}

// Trace for a current printer numbered 2 moving to 1: it is parked at 99 and sorts last, the
// printer numbered 1 gets 2, then the parked printer gets 1 and becomes current. When no printer
// holds the target number, only the current printer changes.
void PrinterList::swapCurrentWith(int number) {
    const int n = rows_[current_].nyomtato;
    TNyomtato p = rows_[current_];
    p.nyomtato = kSwapNumber;
    save(current_, p);
    int row = find(number);
    if (row >= 0) {
        p = rows_[row];
        p.nyomtato = n;
        save(row, p);
    }
    // The parked printer is found by its number, because each save re-sorted the rows.
    row = find(kSwapNumber);
    p = rows_[row];
    p.nyomtato = number;
    save(row, p);
}

PrinterList ReadPrinterList(AppContext& app) {
    const QString path = PrinterListFile(app);
    try {
        return PrinterList(ReadPrinterFile(path));
    } catch (const PrinterFileError& e) {
        // The old copy is removed first because QFile::copy does not overwrite an existing file. A
        // failed copy only leaves out the hint in the message, and the damaged file itself is not
        // touched here.
        const QString copy = QFileInfo(path).dir().filePath(QStringLiteral("Nyomtato_hibas.csv"));
        QFile::remove(copy);
        QString text = e.message() + QStringLiteral("\r\nA nyomtatók listája üresen nyílik meg.");
        if (QFile::copy(path, copy))
            text += QStringLiteral("\r\nA hibás fájl másolata: ") + QDir::toNativeSeparators(copy);
        app.ui.ErrorBox(text);
        return PrinterList();
    }
}

bool SavePrinterListIfChanged(AppContext& app, const PrinterList& list) {
    // Since the list for a damaged file starts empty and unchanged, that file is kept unless the
    // user edits the list.
    return list.changed() && WritePrinterList(app, list);
}

bool WritePrinterList(AppContext& app, const PrinterList& list) {
    try {
        WritePrinterFile(PrinterListFile(app), list.printers());
        return true;
    } catch (const PrinterFileError& e) {
        app.ui.ErrorBox(e.message());
        return false;
    }
}
