/*
 * Builds a fixed-width line in one QString whose characters are written through a raw pointer.
 * room reserves the next characters and calls grow when the buffer is short; grow must refresh
 * data_ because resizing may move the buffer. take cuts the text to what was written and leaves an
 * empty builder that grows again on its next write.
 */
#include "core/ColumnLine.h"

#include "core/Values.h"

ColumnLine::ColumnLine(qsizetype expected)
    : line_(std::max<qsizetype>(expected, 1), Qt::Uninitialized),
      data_(reinterpret_cast<char16_t*>(line_.data())) {}

void ColumnLine::grow(qsizetype size) {
    // The room at least doubles, so a line written column by column is reallocated only a few
    // times.
    line_.resize(std::max(size, 2 * line_.size()));
    data_ = reinterpret_cast<char16_t*>(line_.data());
}

ColumnLine& ColumnLine::text(const QVariant& v, int width) {
    // A text column is read where it lies: no copy of it for each line.
    if (v.metaType().id() == QMetaType::QString)
        return text(QStringView(*static_cast<const QString*>(v.constData())), width);
    return text(QStringView(VarStr(v)), width);
}

ColumnLine& ColumnLine::number(const NumberPicture& picture, double value, int width) {
    char digits[NumberPicture::kWholeChars];
    const qsizetype n = picture.wholeDigits(value, digits);
    // When wholeDigits writes no characters, the picture's formatted text is padded on the left
    // instead.
    if (n == 0) {
        const QString s = picture.format(value);
        const qsizetype pad = std::max<qsizetype>(width - s.size(), 0);
        std::copy_n(s.utf16(), s.size(), std::fill_n(room(pad + s.size()), pad, u' '));
        return *this;
    }
    const qsizetype size = std::max<qsizetype>(n, 0);
    const qsizetype pad = std::max<qsizetype>(width - size, 0);
    // The digits end at the end of the buffer: its last size characters are copied behind the
    // blanks.
    std::copy_n(digits + NumberPicture::kWholeChars - size, size,
                std::fill_n(room(pad + size), pad, u' '));
    return *this;
}

QString ColumnLine::take() {
    line_.truncate(size_);
    QString out = std::move(line_);
    line_ = QString();
    data_ = nullptr;
    size_ = 0;
    return out;
}
