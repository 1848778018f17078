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
        if (index.column() == 0) {
            p->setFont(gridFont(17, true));
            p->drawText(QRect(r.left() + 4, r.top() + 2, r.width() - 6, 20),
                        Qt::AlignLeft | Qt::AlignTop, t->nev);
            p->setFont(gridFont(14, false));
            p->drawText(QRect(r.left() + 4, r.top() + 22, r.width() - 6, 20),
                        Qt::AlignLeft | Qt::AlignTop, t->pincerNev);
        } else {
            p->setFont(gridFont(13, false));
            p->drawText(r.adjusted(4, 2, -4, -2),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                        index.data().toString());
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
        if (index.column() == 0) {
            p->setFont(gridFont(17, false));
            QString name = l->cikkNev;
            if (!l->megjegyzes.isEmpty())
                name += QStringLiteral("  (") + l->megjegyzes + QLatin1Char(')');
            p->drawText(QRect(r.left() + 2, r.top() + 2, r.width() - 4, 20),
                        Qt::AlignLeft | Qt::AlignTop, name);
            p->setFont(gridFont(14, false));
            p->drawText(QRect(r.left() + 2, r.top() + 22, r.width() - 4, 20),
                        Qt::AlignLeft | Qt::AlignTop, l->sor2);
        } else {
            p->setFont(gridFont(15, true));
            p->drawText(r.adjusted(2, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter,
                        FormatNumber(l->osszar, QStringLiteral("### ### ##0")));
        }
    }
    p->restore();
}
