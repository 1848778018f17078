// The printer list file: any bytes either read or fail with the reader's
// error; what was read writes and reads back the same, and every width keeps
// the receipt's gap small.
#include "FuzzSupport.h"
#include "print/PrinterCsv.h"
#include "print/ReceiptWidth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<TNyomtato> list;
    try {
        list = ReadPrinterCsv(content);
    } catch (const PrinterFileError&) {
        return 0;
    }
    for (const TNyomtato& p : list)
        FUZZ_CHECK(ComputeReceiptWidth(p.szeles).columnGap.size() <= 300);
    if (HasUndefinedWin1250(content))
        return 0;
    const QList<TNyomtato> again = ReadPrinterCsv(WritePrinterCsv(list));
    FUZZ_CHECK(again == list);
    return 0;
}
