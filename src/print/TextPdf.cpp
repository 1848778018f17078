/*
 * Writes the lines to an A4 PDF at 300 dpi with 15 mm margins, in a 10 point monospace font. Each
 * line is drawn at its baseline, and a new page starts once the baseline passes the page height;
 * lines are never wrapped.
 */
#include "print/TextPdf.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

bool WriteTextPdf(const QString& path, const QStringList& lines) {
    QPdfWriter pdf(path);
    pdf.setTitle(QStringLiteral("Zelmo.One"));
    pdf.setCreator(QStringLiteral("Zelmo.One"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setResolution(300);
    QPainter p;
    // Fails when the PDF file cannot be opened for writing.
    if (!p.begin(&pdf))
        return false;
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    p.setFont(font);
    // The metrics are taken for the PDF device, so line spacing is in its 300 dpi pixels.
    const QFontMetrics fm(font, &pdf);
    const int lineHeight = fm.lineSpacing();
    const int pageHeight = pdf.height();
    int y = fm.ascent();
    for (const QString& line : lines) {
        // Checked before drawing, so a page break never leaves an empty page at the end.
        if (y > pageHeight) {
            if (!pdf.newPage())
                return false;
            y = fm.ascent();
        }
        p.drawText(0, y, line);
        y += lineHeight;
    }
    return p.end();
}
