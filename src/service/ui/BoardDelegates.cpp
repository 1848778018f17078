#include "service/ui/BoardDelegates.h"
#include "core/ui/GridLook.h"

#include "core/Format.h"
#include "service/Board.h"
#include "service/ui/BoardModels.h"

#include <QPainter>

namespace {

QFont gridFont(int pixelSize, bool bold) {
    QFont f(QStringLiteral("Segoe UI"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// The first column of both grids carries the sort highlight colour under the state colours.
void fillBackground(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index,
                    const QColor& c) {
    const QColor base =
        index.column() == 0 ? SortColumnColour() : opt.palette.color(QPalette::Base);
    p->fillRect(opt.rect, c.isValid() ? c : base);
    p->setPen(QColor(210, 210, 210));
    p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
}

// The grids' sizes are given for the view font of 27 pixels; a larger or
// smaller font size setting scales them all.
double scaleOf(const QStyleOptionViewItem& opt) {
    return opt.font.pixelSize() > 0 ? opt.font.pixelSize() / 27.0 : 1.0;
}

// Draws text in the largest size up to pixelSize (and not below two thirds of
// it) that fits the rectangle, on one line or, with wrap, on as many as the
// rectangle holds; what still does not fit is elided.
void drawFitted(QPainter* p, const QRect& r, QFont f, int pixelSize, const QString& text,
                bool wrap = false) {
    const int smallest = qMax(8, pixelSize * 2 / 3);
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
    for (int size = pixelSize; size >= smallest; --size) {
        f.setPixelSize(size);
        const QRect need = QFontMetrics(f).boundingRect(r, flags, text);
        if ((need.width() <= r.width() && need.height() <= r.height()) || size == smallest)
            break;
    }
    p->setFont(f);
    const QFontMetrics fm(f);
    if (wrap && fm.boundingRect(r, flags, text).height() <= r.height())
        p->drawText(r, flags, text);
    else
        p->drawText(r, Qt::AlignLeft | Qt::AlignTop,
                    fm.elidedText(text, Qt::ElideRight, r.width()));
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
            p->setFont(gridFont(px(13), false));
            p->drawText(r.adjusted(4, 2, -4, -2),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                        index.data().toString());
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
            p->setFont(gridFont(px(14), false));
            const QRect second(r.left() + 2, r.top() + px(22), r.width() - 4, px(20));
            p->drawText(second, Qt::AlignLeft | Qt::AlignTop, l->sor2);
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
            p->setFont(gridFont(px(15), true));
            p->drawText(r.adjusted(2, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter,
                        FormatNumber(l->osszar, QStringLiteral("### ### ##0")));
        }
    }
    p->restore();
}
