#pragma once

#include <QFont>
#include <QHashFunctions>
#include <QRect>
#include <QString>

class QPainter;

// What a drawn text's look depends on: the text and the font it is drawn in,
// with the box it is wrapped or fitted to. (QFont::key() spells out every
// attribute of the font as text, which costs more than drawing a laid-out
// text; the screens' fonts differ only in these.)
struct TextLayoutKey {
    QString text;
    QString family;
    int pixelSize = 0;
    double pointSize = 0;
    int weight = 0;
    bool italic = false;
    int width = 0;  // the width wrapped or elided at, or -1
    int height = 0; // the height fitted into, or 0
    bool wrap = false;

    TextLayoutKey(const QString& t, const QFont& f, int w, int h, bool wr)
        : text(t), family(f.family()), pixelSize(f.pixelSize()), pointSize(f.pointSizeF()),
          weight(f.weight()), italic(f.italic()), width(w), height(h), wrap(wr) {}
    bool operator==(const TextLayoutKey& o) const {
        return pixelSize == o.pixelSize && width == o.width && height == o.height &&
               weight == o.weight && italic == o.italic && wrap == o.wrap &&
               pointSize == o.pointSize && text == o.text && family == o.family;
    }
};

inline size_t qHash(const TextLayoutKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.pixelSize, k.width, k.height, k.weight, k.wrap);
}

// Draws text in the rectangle as QPainter::drawText with these flags would
// (left or right, top or centred, wrapped at words or not, clipped to the
// rectangle). Screens that repaint the same texts on every refresh keep each
// text's layout, made once: shaping a text is most of the cost of drawing it.
void DrawLaidOutText(QPainter* p, const QRect& r, const QFont& f, int flags, const QString& text);

// The text elided at its right to fit width in the font, measured once and
// kept.
QString ElidedText(const QFont& f, const QString& text, int width);
