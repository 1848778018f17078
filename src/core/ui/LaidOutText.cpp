/*
 * Draws and elides text through per-process caches keyed by text, font and width, so repeated
 * paints of the same cell text skip the layout work.
 */
#include "core/ui/LaidOutText.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QStaticText>

void DrawLaidOutText(QPainter* p, const QRect& r, const QFont& f, int flags, const QString& text) {
    // When the cache grows past 8000 entries it is emptied at once rather than trimmed one entry
    // at a time.
    static QHash<TextLayoutKey, QStaticText> laidOut;
    const bool wrap = flags & Qt::TextWordWrap;
    // Width is part of the key only for wrapped text; unwrapped text is laid out once per text and
    // font whatever the rectangle.
    const TextLayoutKey key(text, f, wrap ? r.width() : -1, 0, wrap);
    auto it = laidOut.constFind(key);
    if (it == laidOut.constEnd()) {
        if (laidOut.size() > 8000)
            laidOut.clear();
        QStaticText st(text);
        st.setTextFormat(Qt::PlainText);
        st.setTextWidth(wrap ? r.width() : -1);
        st.prepare(QTransform(), f);
        it = laidOut.insert(key, st);
    }
    const QSizeF size = it->size();
    // Only AlignRight and AlignVCenter are honoured; other flags draw at the left or top edge.
    const double x = flags & Qt::AlignRight ? r.left() + r.width() - size.width() : r.left();
    const double y =
        flags & Qt::AlignVCenter ? r.top() + (r.height() - size.height()) / 2 : r.top();
    p->setFont(f);
    // The clip and its save/restore are paid only when the text overflows the rectangle.
    const bool spills = size.width() > r.width() || size.height() > r.height();
    if (spills) {
        p->save();
        p->setClipRect(r, Qt::IntersectClip);
    }
    p->drawStaticText(QPointF(x, y), *it);
    if (spills)
        p->restore();
}

QString ElidedText(const QFont& f, const QString& text, int width) {
    static QHash<TextLayoutKey, QString> elided;
    const TextLayoutKey key(text, f, width, 0, false);
    auto it = elided.constFind(key);
    if (it == elided.constEnd()) {
        if (elided.size() > 8000)
            elided.clear();
        // Cut at the right end, with the ellipsis counted within width.
        it = elided.insert(key, QFontMetrics(f).elidedText(text, Qt::ElideRight, width));
    }
    return *it;
}
