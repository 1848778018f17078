#pragma once

#include "print/Printer.h"

#include <QByteArray>
#include <QStringList>

// The bytes that text printers (kinds 1 and 2) receive.

// The list with the printer's feed lines appended: extrasor lines of one
// blank, then a line holding ".".
QStringList WithFeedLines(const QStringList& lines, int extrasor);

// Converts Windows-1250 text to the printer's code page (a CodePage value):
// the Hungarian letters are mapped, every other byte is kept. With PC852 the
// control bytes other than CR and LF become blanks first. Windows1250 and
// unknown code pages convert nothing.
QByteArray ConvertCodePage(const QByteArray& text, int codePage);

// The printer's start-up sequence by brand (Star also by code page) and the
// paper cut sequence (only with a cutter); empty where a brand has none.
QByteArray InitSequence(int brand, int codePage);
QByteArray CutSequence(int brand, bool cutter);

// One raw queue job (kind 1): init sequence, every line followed by CR LF,
// cut sequence.
QByteArray RawQueueJob(const TNyomtato& printer, const QStringList& lines);
// What a port receives (kind 2): init sequence and CR LF, every line followed
// by CR LF, cut sequence and CR LF.
QByteArray PortJob(const TNyomtato& printer, const QStringList& lines);
