/*
 * Builds the header and footer lines shared by the text lists and bills, centring or padding the
 * owner and version text. Narrow receipts use a fixed 24-character width whatever the offset is.
 */
#include "print/ListFrame.h"

#include "core/AppContext.h"
#include "core/Format.h"
#include "core/TextUtil.h"
#include "core/Version.h"

namespace {
constexpr int kNarrowWidth = 24;
constexpr int kHostNameWidth = 14;
} // namespace

// For example, an offset of -2 gives 40 characters and an offset of 6 gives 48.
int ReceiptWidth(const TBeall& beall) {
    return 42 + beall.ReceiptWidthOffset;
}

QString ProgramVersionText() {
    return QStringLiteral("Zelmo.One ") + ProgramVersion();
}

void AddListHeader(const AppContext& app, QStringList& list, const QString& title) {
    const TBeall& b = app.beall;
    QStringList owner;
    int width;
    if (b.NarrowReceipt) {
        width = kNarrowWidth;
        owner << b.Tulajdonos << b.TulVaros << b.TulUtca << b.TulTel;
    } else {
        width = ReceiptWidth(b);
        owner << b.Tulajdonos << b.TulCim << b.TulTel;
    }
    list << QString();
    for (const QString& line : owner)
        list << CenterText(line, width);
    list << QString() << CenterText(title, width) << QString();
}

void AddListFooter(const AppContext& app, QStringList& list) {
    const TBeall& b = app.beall;
    list << QString() << FormatDate(app.clock.now(), QStringLiteral("yyyy.mm.dd hh:nn:ss"));
    if (b.NarrowReceipt) {
        list << PadText(ProgramVersionText(), kNarrowWidth) << b.MakerWebAddress;
    } else {
        // The version is padded to the width minus 14 and the host name to 14, so the line is
        // exactly the receipt width.
        list << PadText(ProgramVersionText(), ReceiptWidth(b) - kHostNameWidth) +
                    PadText(b.MakerHostName, kHostNameWidth);
    }
    // Four empty lines end every list.
    list << QString() << QString() << QString() << QString();
}
