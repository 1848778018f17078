#pragma once

#include "print/Printer.h"

#include <QList>

struct AppContext;

// The printer list while the printers window is open: sorted by number, with
// a current printer. The window shows it; every operation keeps the numbers
// in order and moves the current printer as the window's cursor.
class PrinterList {
public:
    // The highest number a list may reach; 99 is the swap number of the moves.
    static constexpr int kMaxPrinters = 98;

    PrinterList() = default;
    explicit PrinterList(QList<TNyomtato> printers);

    const QList<TNyomtato>& printers() const { return rows_; }
    int count() const { return int(rows_.size()); }
    const TNyomtato& at(int row) const { return rows_[row]; }
    // Row of the current printer; -1 for an empty list.
    int current() const { return current_; }
    // True when the printers differ from those the list was made with.
    bool changed() const { return rows_ != opened_; }
    void setCurrent(int row);

    // "Új nyomtató": asks kind, printer or port, font or code page and brand,
    // width, extra lines and cutter; appends the printer with the next number.
    // Cancelling any question adds nothing. True when a printer was added.
    bool addNew(AppContext& app);
    // "Töröl": after confirmation deletes the current printer; then (also
    // when not confirmed) numbers the printers 1, 2, 3 ... in their order and
    // makes the first one current.
    void removeCurrent(AppContext& app);
    // "Feljebb" / "Lejjebb": swaps the current printer with the one above or
    // below through the swap number 99; nothing at the top or bottom.
    void moveUp();
    void moveDown();

private:
    // Stores the printer at the row (append when -1) with its display names,
    // re-sorts by number and makes it current.
    void save(int row, TNyomtato p);
    int find(int number) const;
    // Gives the current printer the number and the printer that had it the
    // current one's number, through the swap number.
    void swapCurrentWith(int number);

    QList<TNyomtato> rows_;
    QList<TNyomtato> opened_;
    int current_ = -1;
};

// The list of the printer list file for the printers window. A damaged file
// is reported, kept as "Nyomtato_hibas.csv" beside it and gives an empty list;
// it is replaced only when the user changes that list.
PrinterList ReadPrinterList(AppContext& app);
// Writes the list to the file, replacing it; a failure is reported. True when
// written.
bool WritePrinterList(AppContext& app, const PrinterList& list);
// What the printers window does on closing: writes the list only when the
// user changed it. True when written.
bool SavePrinterListIfChanged(AppContext& app, const PrinterList& list);
