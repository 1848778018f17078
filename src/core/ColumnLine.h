#pragma once

#include "core/Format.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <algorithm>

// One line of fixed-width columns for the plain-text lists, written straight
// into its text: one allocation for the line, none for its columns. The
// period lists write hundreds of such lines; growing a QString column by
// column cost them more than reading their rows. Widths are in characters.
class ColumnLine {
public:
    // Room for a line of about this many characters; a longer one grows.
    explicit ColumnLine(qsizetype expected = 64);

    // The text as it is (a separator between columns).
    ColumnLine& put(QStringView s) {
        std::copy_n(s.utf16(), s.size(), room(s.size()));
        return *this;
    }
    // Left aligned, cut to the width, blanks behind; null gives blanks.
    ColumnLine& text(QStringView s, int width) {
        if (width <= 0)
            return *this;
        const qsizetype n = std::min<qsizetype>(s.size(), width);
        std::fill_n(std::copy_n(s.utf16(), n, room(width)), width - n, u' ');
        return *this;
    }
    ColumnLine& text(const QVariant& v, int width);
    // Right aligned: blanks in front up to the width, never cut.
    ColumnLine& number(const NumberPicture& picture, double value, int width);

    // The line; the builder is empty afterwards.
    QString take();

private:
    // Where the next n characters go.
    char16_t* room(qsizetype n) {
        if (size_ + n > line_.size())
            grow(size_ + n);
        char16_t* const at = data_ + size_;
        size_ += n;
        return at;
    }
    void grow(qsizetype size);

    QString line_;
    char16_t* data_ = nullptr; // line_'s characters
    qsizetype size_ = 0;       // written so far; line_ is the room
};
