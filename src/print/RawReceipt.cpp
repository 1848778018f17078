/*
 * Builds the byte streams for text printers. Lines are encoded as Windows-1250 with CR LF endings,
 * and ConvertCodePage remaps them through a 256-entry table into the printer's code page. The
 * result is then framed by a brand-specific start-up sequence and an optional cut sequence.
 * RawQueueJob and PortJob differ only in the extra CR LFs a port receives; WithFeedLines supplies
 * the trailing feed lines before the text is encoded.
 */
#include "print/RawReceipt.h"

#include "core/Win1250.h"

namespace {

// One Hungarian letter: its Windows-1250 byte and the byte that replaces it in each supported code
// page.
struct Mapping {
    unsigned char from; // Windows-1250
    unsigned char pc850, pc852, pc437;
};

// The Hungarian letters; 0 keeps the byte.
const Mapping kLetters[] = {
    {0xC1, 0xB5, 0xB5, 0x8F}, // Á
    {0xC9, 0x90, 0x90, 0x90}, // É
    {0xCD, 0xD6, 0xD6, 0x49}, // Í
    {0xD3, 0xE0, 0xE0, 0x4F}, // Ó
    {0xD5, 0x99, 0x8A, 0x4F}, // Ő
    {0xD6, 0x99, 0x99, 0x4F}, // Ö
    {0xDA, 0xE9, 0xE9, 0x55}, // Ú
    {0xDB, 0x9A, 0xEB, 0x55}, // Ű
    {0xDC, 0x9A, 0x9A, 0x55}, // Ü
    {0xE1, 0xA0, 0xA0, 0xA0}, // á
    {0xE9, 0x82, 0x82, 0x82}, // é
    {0xED, 0xA1, 0xA1, 0xA1}, // í
    {0xF3, 0xA2, 0xA2, 0xA2}, // ó
    {0xF5, 0x94, 0x8B, 0x94}, // ő
    {0xF6, 0x94, 0x94, 0x94}, // ö
    {0xFA, 0xA3, 0xA3, 0xA3}, // ú
    {0xFB, 0x81, 0x00, 0x81}, // ű (FB is ű in PC852 too)
    {0xFC, 0x81, 0x81, 0x81}, // ü
};

const QByteArray kCrLf("\r\n", 2);

// Takes unsigned values so that bytes from 0x80 up need no casts at the call sites.
QByteArray Bytes(std::initializer_list<unsigned char> b) {
    QByteArray out;
    for (unsigned char c : b)
        out += char(c);
    return out;
}

// An empty list gives an empty array; every line, including the last, ends in CR LF.
QByteArray LinesWithCrLf(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += ToWin1250(l) + kCrLf;
    return out;
}

} // namespace

QStringList WithFeedLines(const QStringList& lines, int extrasor) {
    QStringList out = lines;
    // Example: extrasor 2 gives the lines, then " ", " ", "."; zero or a negative count adds only
    // ".".
    for (int i = 0; i < extrasor; ++i)
        out << QStringLiteral(" ");
    out << QStringLiteral(".");
    return out;
}

QByteArray ConvertCodePage(const QByteArray& text, int codePage) {
    if (codePage != CodePagePC850 && codePage != CodePagePC852 && codePage != CodePagePC437)
        return text;
    // Starts as the identity mapping, so every byte not overridden below is kept.
    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
    // Applied before the letters, so under PC852 a tab or ESC inside the text also becomes a
    // blank.
    if (codePage == CodePagePC852)
        for (int i = 0; i < 32; ++i)
            if (i != '\r' && i != '\n')
                table[i] = ' ';
    for (const Mapping& m : kLetters) {
        const unsigned char to = codePage == CodePagePC850   ? m.pc850
                                 : codePage == CodePagePC852 ? m.pc852
                                                             : m.pc437;
        // A zero entry keeps the identity mapping, as for ű under PC852.
        if (to != 0)
            table[m.from] = to;
    }
    QByteArray out = text;
    // One byte in, one byte out, so the length never changes.
    for (char& c : out)
        c = char(table[static_cast<unsigned char>(c)]);
    return out;
}

QByteArray InitSequence(int brand, int codePage) {
    switch (brand) {
    case BrandStar: {
        // ESC GS t n selects the character code table, then ESC M.
        unsigned char table = 0;
        switch (codePage) {
        case CodePageWin1250:
            table = 0x21;
            break;
        case CodePagePC850:
        case CodePagePC852:
            table = 0x05;
            break;
        case CodePagePC437:
            table = 0x01;
            break;
        default:
            // A Star printer with an unknown code page gets no start-up sequence at all.
            return {};
        }
        return Bytes({0x1B, 0x1D, 0x74, table, 0x1B, 0x4D, 0x0D, 0x0A});
    }
    case BrandSamsung:
        // ESC @, ESC SP 1, ESC ! 1.
        return Bytes({0x1B, 0x40, 0x1B, 0x20, 0x01, 0x1B, 0x21, 0x01, 0x0D, 0x0A});
    default:
        return {};
    }
}

QByteArray CutSequence(int brand, bool cutter) {
    // Without a cutter every brand gets an empty sequence.
    if (!cutter)
        return {};
    switch (brand) {
    case BrandStar:
        return Bytes({0x1B, 0x64, 0x30}); // ESC d "0"
    case BrandSamsung:
        return Bytes({0x1D, 0x56, 0x01}); // GS V 1
    default:
        return {};
    }
}

QByteArray RawQueueJob(const TNyomtato& p, const QStringList& lines) {
    // Only the lines go through the table, so the control bytes of the init and cut sequences are
    // never blanked by PC852.
    return InitSequence(p.marka, p.kodlapkonv) +
           ConvertCodePage(LinesWithCrLf(lines), p.kodlapkonv) + CutSequence(p.marka, p.cutter);
}

QByteArray PortJob(const TNyomtato& p, const QStringList& lines) {
    return InitSequence(p.marka, p.kodlapkonv) + kCrLf +
           ConvertCodePage(LinesWithCrLf(lines), p.kodlapkonv) + CutSequence(p.marka, p.cutter) +
           kCrLf;
}
