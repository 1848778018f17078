/*
 * Builds an Excel 97 workbook in two passes. Rows go at once as BIFF8 cell records into a
 * temporary file of sheet data. In finish, once every sheet's offset is known, the workbook
 * globals are built and placed before that data in a second temporary file, and WriteCompoundFile
 * wraps the result into the target through QSaveFile. Each sheet's DIMENSIONS record starts as a
 * placeholder and is rewritten in place when the sheet ends.
 */
#include "tools/XlsWriter.h"

#include "tools/CompoundFile.h"

#include <QSaveFile>
#include <QtEndian>

namespace {

class Rec {
public:
    // Writes the type and then a length placeholder of 0, which bytes() fills in.
    explicit Rec(quint16 type) { add16(type), add16(0); }
    Rec& add8(quint8 v) {
        b_.append(char(v));
        return *this;
    }
    Rec& add16(quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b_.append(c, 2);
        return *this;
    }
    Rec& add32(quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b_.append(c, 4);
        return *this;
    }
    Rec& addDouble(double v) {
        char c[8];
        qToLittleEndian(v, c);
        b_.append(c, 8);
        return *this;
    }
    // UTF-16 text with a one-byte (short) or two-byte length.
    Rec& addText(const QString& s, bool shortLength) {
        if (shortLength)
            add8(quint8(s.size()));
        else
            add16(quint16(s.size()));
        add8(1);
        for (QChar c : s)
            add16(c.unicode());
        return *this;
    }
    QByteArray bytes() {
        // Patches the length at bytes 2 and 3 with the payload size, leaving out the 4-byte
        // header; an 18-byte record stores 14.
        qToLittleEndian(quint16(b_.size() - 4), b_.data() + 2);
        return b_;
    }

private:
    QByteArray b_;
};

// Index of the cell format: Globals writes 15 style formats at 0 to 14 and then this one as number
// 15.
constexpr quint16 kCellXf = 15;

QByteArray Bof(quint16 kind) {
    return Rec(0x0809)
        .add16(0x0600)
        .add16(kind)
        .add16(0x0DBB)
        .add16(0x07CC)
        .add32(0)
        .add32(6)
        .bytes();
}

QByteArray Eof() {
    return Rec(0x000A).bytes();
}

QByteArray Xf(bool style) {
    Rec r(0x00E0);
    r.add16(0).add16(0).add16(style ? 0xFFF5 : 0x0001).add8(0x20).add8(0).add8(0);
    r.add8(style ? 0xF4 : 0x00).add32(0).add32(0).add16(0x20C0);
    return r.bytes();
}

QString SheetName(size_t index) {
    return QStringLiteral("Munkalap%1").arg(index + 1);
}

// The workbook globals for the given sheets, whose data follows them.
QByteArray Globals(const std::vector<qint64>& sheetStarts) {
    QByteArray g;
    g += Bof(0x0005);
    g += Rec(0x0042).add16(1200).bytes(); // CODEPAGE: UTF-16
    g += Rec(0x003D)
             .add16(0)
             .add16(0)
             .add16(0x25BC)
             .add16(0x1572)
             .add16(0x0038)
             .add16(0)
             .add16(0)
             .add16(1)
             .add16(0x0258)
             .bytes();                 // WINDOW1
    g += Rec(0x0022).add16(0).bytes(); // DATEMODE 1900
    for (int i = 0; i < 5; ++i) {
        Rec f(0x0031);
        f.add16(200).add16(0).add16(0x7FFF).add16(400).add16(0).add8(0).add8(0).add8(0).add8(0);
        f.addText(QStringLiteral("Arial"), true);
        g += f.bytes();
    }
    for (int i = 0; i < 15; ++i)
        g += Xf(true);
    g += Xf(false);
    g += Rec(0x0293).add16(0x8000).add8(0).add8(0xFF).bytes(); // STYLE "Normal"
    // BOUNDSHEET records: their size does not depend on the offsets they hold.
    QByteArray sheets;
    for (size_t i = 0; i < sheetStarts.size(); ++i)
        sheets += Rec(0x0085).add32(0).add16(0).addText(SheetName(i), true).bytes();
    // BOUNDSHEET offsets count from the start of the stream, which opens with the globals. Each
    // sheet's offset is therefore the globals' full size plus the sheet's start in the temporary
    // data: globals of 1,000 bytes and a sheet starting at 5,000 give 6,000.
    const qint64 globalsSize = g.size() + sheets.size() + Eof().size();
    for (size_t i = 0; i < sheetStarts.size(); ++i)
        g += Rec(0x0085)
                 .add32(quint32(globalsSize + sheetStarts[i]))
                 .add16(0)
                 .addText(SheetName(i), true)
                 .bytes();
    g += Eof();
    return g;
}

} // namespace

XlsWriter::XlsWriter(const QString& fileName) : fileName_(fileName) {}

void XlsWriter::setHeader(const QStringList& titles) {
    // Columns past 256 are dropped, and columns_ then limits every row, the header included.
    header_ = titles.mid(0, kMaxColumns);
    columns_ = int(header_.size());
}

bool XlsWriter::put(const QByteArray& record) {
    if (sheets_.write(record) != record.size()) {
        error_ = sheets_.errorString();
        return false;
    }
    return true;
}

bool XlsWriter::beginSheet() {
    if (!sheets_.isOpen() && !sheets_.open()) {
        error_ = sheets_.errorString();
        return false;
    }
    Sheet s;
    s.start = sheets_.pos();
    if (!put(Bof(0x0010)))
        return false;
    s.dimensions = sheets_.pos();
    list_.push_back(s);
    // The placeholder has the same size as the final record, so endSheet can overwrite it without
    // moving later records.
    if (!put(Rec(0x0200).add32(0).add32(0).add16(0).add16(0).add16(0).bytes()))
        return false;
    QVariantList titles;
    for (const QString& t : header_)
        titles << t;
    // The header row is this sheet's row 0 and counts toward kMaxRows.
    return writeCells(titles);
}

bool XlsWriter::endSheet() {
    Sheet& s = list_.back();
    const bool first = list_.size() == 1;
    if (!put(Rec(0x023E)
                 .add16(first ? 0x06B6 : 0x00B6)
                 .add16(0)
                 .add16(0)
                 .add16(64)
                 .add16(0)
                 .add16(0)
                 .add16(0)
                 .add32(0)
                 .bytes()) ||
        !put(Eof()))
        return false;
    const qint64 end = sheets_.pos();
    // Rewrites the placeholder with the final row and column counts, then returns to the end so
    // the next sheet or finish continues after this sheet's EOF.
    sheets_.seek(s.dimensions);
    const bool ok =
        put(Rec(0x0200).add32(0).add32(s.rows).add16(0).add16(quint16(columns_)).add16(0).bytes());
    sheets_.seek(end);
    return ok;
}

bool XlsWriter::writeCells(const QVariantList& values) {
    Sheet& s = list_.back();
    // Rows stay within 0 to 65,535 because addRow opens a new sheet at kMaxRows, so the 16-bit row
    // number never wraps.
    const quint16 row = quint16(s.rows);
    QByteArray cells;
    for (int c = 0; c < columns_ && c < values.size(); ++c) {
        const QVariant& v = values[c];
        // A null value writes no cell, but the row still counts.
        if (v.isNull())
            continue;
        if (IsNumberValue(v))
            cells += Rec(0x0203)
                         .add16(row)
                         .add16(quint16(c))
                         .add16(kCellXf)
                         .addDouble(v.toDouble())
                         .bytes();
        else
            cells += Rec(0x0204)
                         .add16(row)
                         .add16(quint16(c))
                         .add16(kCellXf)
                         .addText(v.toString().left(255), false)
                         .bytes();
    }
    ++s.rows;
    return put(cells);
}

bool XlsWriter::addRow(const QVariantList& values) {
    // A sheet is full at kMaxRows rows including its header, so it holds 65,535 data rows. For
    // example, 70,000 rows go 65,535 to Munkalap1 and 4,465 to Munkalap2.
    if (list_.empty() || list_.back().rows >= quint32(kMaxRows)) {
        if (!list_.empty() && !endSheet())
            return false;
        if (!beginSheet())
            return false;
    }
    return writeCells(values);
}

bool XlsWriter::finish() {
    // With no rows added, the file still gets one sheet holding only the header.
    if (list_.empty() && !beginSheet())
        return false;
    if (!endSheet())
        return false;
    std::vector<qint64> starts;
    for (const Sheet& s : list_)
        starts.push_back(s.start);
    const QByteArray globals = Globals(starts);
    const qint64 sheetBytes = sheets_.pos();
    sheets_.seek(0);

    // The workbook stream is the globals followed by the sheets' data.
    QTemporaryFile stream;
    if (!stream.open()) {
        error_ = stream.errorString();
        return false;
    }
    stream.write(globals);
    qint64 copied = 0;
    while (copied < sheetBytes) {
        // Copies in pieces of at most 1 MiB; an empty read before all bytes are copied counts as a
        // failure.
        const QByteArray buf = sheets_.read(std::min<qint64>(1 << 20, sheetBytes - copied));
        if (buf.isEmpty() || stream.write(buf) != buf.size()) {
            error_ = stream.errorString();
            return false;
        }
        copied += buf.size();
    }
    const qint64 size = stream.pos();
    stream.seek(0);

    QSaveFile out(fileName_);
    if (!out.open(QIODevice::WriteOnly)) {
        error_ = out.errorString();
        return false;
    }
    // WriteCompoundFile returns an empty text on success and the error message otherwise.
    error_ = WriteCompoundFile(out, QStringLiteral("Workbook"), stream, size);
    if (!error_.isEmpty())
        return false;
    if (!out.commit()) {
        error_ = out.errorString();
        return false;
    }
    return true;
}
