#include "service/ui/BoardDelegates.h"
#include "core/ui/GridLook.h"
#include "core/ui/LaidOutText.h"

#include "service/Board.h"
#include "service/ui/BoardModels.h"

#include <QHash>
#include <QPainter>

namespace {

// The grids' fonts, made once per size and weight (every cell asks for two).
QFont gridFont(int pixelSize, bool bold) {
    static QHash<int, QFont> made;
    const int key = pixelSize * 2 + (bold ? 1 : 0);
    auto it = made.constFind(key);
    if (it == made.constEnd()) {
        QFont f(QStringLiteral("Segoe UI"));
        f.setStyleHint(QFont::SansSerif);
        f.setPixelSize(pixelSize);
        f.setBold(bold);
        it = made.insert(key, f);
    }
    return *it;
}

// The first column of both grids carries the sort highlight colour under the state colours.
void fillBackground(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index,
                    const QColor& c) {
    const QColor base =
        index.column() == 0 ? SortColumnColour() : opt.palette.color(QPalette::Base);
    p->fillRect(opt.rect, c.isValid() ? c : base);
    // The parting line along the bottom (a one-pixel fill: the same pixels
    // as a drawn line, without the line rasterizer).
    p->fillRect(QRect(opt.rect.left(), opt.rect.bottom(), opt.rect.width(), 1),
                QColor(210, 210, 210));
}

// The grids' sizes are given for the view font of 27 pixels; a larger or
// smaller font size setting scales them all.
double scaleOf(const QStyleOptionViewItem& opt) {
    return opt.font.pixelSize() > 0 ? opt.font.pixelSize() / 27.0 : 1.0;
}

// How a text is drawn in a rectangle: the font size chosen, on how many lines,
// and the text itself (elided when even the smallest size does not fit).
struct Fitted {
    int size = 0;
    bool wrapped = false;
    QString text;
};

// Finds the largest size up to pixelSize (and not below two thirds of it) at
// which text fits the rectangle, on one line or, with wrap, on as many as the
// rectangle holds; what still does not fit is elided.
Fitted fit(const QSize& box, QFont f, int pixelSize, const QString& text, bool wrap) {
    const QRect r(QPoint(0, 0), box);
    const int smallest = qMax(8, pixelSize * 2 / 3);
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
    int size = pixelSize;
    for (; size >= smallest; --size) {
        f.setPixelSize(size);
        const QRect need = QFontMetrics(f).boundingRect(r, flags, text);
        if ((need.width() <= r.width() && need.height() <= r.height()) || size == smallest)
            break;
    }
    size = qMax(size, smallest);
    f.setPixelSize(size);
    const QFontMetrics fm(f);
    if (wrap && fm.boundingRect(r, flags, text).height() <= r.height())
        return {size, true, text};
    return {size, false, fm.elidedText(text, Qt::ElideRight, r.width())};
}

// Draws text fitted to the rectangle (see fit). Every refresh paints the
// same names in the same cells, so each fitting is measured once and kept:
// measuring takes several text layouts, drawing one.
void drawFitted(QPainter* p, const QRect& r, QFont f, int pixelSize, const QString& text,
                bool wrap = false) {
    static QHash<TextLayoutKey, Fitted> known;
    f.setPixelSize(pixelSize);
    const TextLayoutKey key(text, f, r.width(), r.height(), wrap);
    auto it = known.constFind(key);
    if (it == known.constEnd()) {
        // The names on a till are few; a long day's worth is still small.
        if (known.size() > 4000)
            known.clear();
        it = known.insert(key, fit(r.size(), f, pixelSize, text, wrap));
    }
    f.setPixelSize(it->size);
    DrawLaidOutText(p, r, f, Qt::AlignLeft | Qt::AlignTop | (it->wrapped ? Qt::TextWordWrap : 0),
                    it->text);
}

QColor textColorOn(const QColor& background, const QStyleOptionViewItem& opt) {
    return background == kSelectedRowColor ? QColor(Qt::white) : opt.palette.color(QPalette::Text);
}

} // namespace

void BoardDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt,
                          const QModelIndex& index) const {
    const BoardTable* t = model_->table(index.row());
    p->save();
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor bg = t ? BoardRowColor(*t, selected) : QColor();
    fillBackground(p, opt, index, bg);
    if (t && t->asztal != 0) {
        p->setPen(textColorOn(bg, opt));
        const QRect r = opt.rect;
        const double k = scaleOf(opt);
        auto px = [k](int v) { return qRound(v * k); };
        if (index.column() == 0) {
            // A free table has no waiter line: a long name may take both lines.
            const bool twoLines = t->pincerNev.isEmpty();
            drawFitted(p,
                       QRect(r.left() + 4, r.top() + px(2), r.width() - 6, px(twoLines ? 40 : 20)),
                       gridFont(px(17), true), px(17), t->nev, twoLines);
            drawFitted(p, QRect(r.left() + 4, r.top() + px(22), r.width() - 6, px(20)),
                       gridFont(px(14), false), px(14), t->pincerNev);
        } else {
            DrawLaidOutText(p, r.adjusted(4, 2, -4, -2), gridFont(px(13), false),
                            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                            model_->stateText(index.row()));
            if (t->keszTetel) {
                // A green corner tells the waiter a dish waits for the table.
                const int s = px(12);
                p->fillRect(QRect(r.right() - s - 2, r.top() + 2, s, s),
                            selected ? QColor(Qt::white) : kReadyMarkColor);
            }
        }
    }
    p->restore();
}

void OrderDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt,
                          const QModelIndex& index) const {
    const OrderLine* l = model_->line(index.row());
    p->save();
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor bg = selected ? kSelectedRowColor : QColor();
    fillBackground(p, opt, index, bg);
    if (l) {
        p->setPen(textColorOn(bg, opt));
        const QRect r = opt.rect;
        const double k = scaleOf(opt);
        auto px = [k](int v) { return qRound(v * k); };
        if (index.column() == 0) {
            QString name = l->cikkNev;
            if (!l->megjegyzes.isEmpty())
                name += QStringLiteral("  (") + l->megjegyzes + QLatin1Char(')');
            drawFitted(p, QRect(r.left() + 2, r.top() + px(2), r.width() - 4, px(20)),
                       gridFont(px(17), false), px(17), name);
            const QRect second(r.left() + 2, r.top() + px(22), r.width() - 4, px(20));
            DrawLaidOutText(p, second, gridFont(px(14), false), Qt::AlignLeft | Qt::AlignTop,
                            l->sor2);
            if (l->kesz) {
                // Ready in the kitchen: "kész" after the second line.
                const int after = QFontMetrics(p->font()).horizontalAdvance(l->sor2 + "  ");
                QFont bold = gridFont(px(14), true);
                p->setFont(bold);
                if (!selected)
                    p->setPen(kReadyMarkColor);
                p->drawText(second.adjusted(after, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                            QStringLiteral("kész"));
            }
        } else {
            DrawLaidOutText(p, r.adjusted(2, 0, -6, 0), gridFont(px(15), true),
                            Qt::AlignRight | Qt::AlignVCenter, model_->amountText(index.row()));
        }
    }
    p->restore();
}
