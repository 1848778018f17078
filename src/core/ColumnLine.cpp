#include "core/ColumnLine.h"

#include "core/Values.h"

#include <algorithm>

ColumnLine::ColumnLine(qsizetype expected)
    : line_(std::max<qsizetype>(expected, 1), Qt::Uninitialized),
      data_(reinterpret_cast<char16_t*>(line_.data())) {}

char16_t* ColumnLine::room(qsizetype n) {
    if (size_ + n > line_.size()) {
        line_.resize(std::max(size_ + n, 2 * line_.size()));
        data_ = reinterpret_cast<char16_t*>(line_.data());
    }
    char16_t* const at = data_ + size_;
    size_ += n;
    return at;
}

char16_t* ColumnLine::blanks(char16_t* at, qsizetype n) {
    return std::fill_n(at, n, u' ');
}

ColumnLine& ColumnLine::put(QStringView s) {
    std::copy_n(s.utf16(), s.size(), room(s.size()));
    return *this;
}

ColumnLine& ColumnLine::text(QStringView s, int width) {
    if (width <= 0)
        return *this;
    const qsizetype n = std::min<qsizetype>(s.size(), width);
    blanks(std::copy_n(s.utf16(), n, room(width)), width - n);
    return *this;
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
    if (n == 0) {
        const QString s = picture.format(value);
        const qsizetype pad = std::max<qsizetype>(width - s.size(), 0);
        std::copy_n(s.utf16(), s.size(), blanks(room(pad + s.size()), pad));
        return *this;
    }
    const qsizetype size = std::max<qsizetype>(n, 0);
    const qsizetype pad = std::max<qsizetype>(width - size, 0);
    std::copy_n(digits + NumberPicture::kWholeChars - size, size, blanks(room(pad + size), pad));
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
