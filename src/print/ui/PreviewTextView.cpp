/*
 * A read-only plain-text view for fixed-width receipt text, with two extras. A Gutter child widget
 * left of the viewport shows block numbers, and paintEvent draws a grey vertical line after column
 * rightEdge_. The view reserves the gutter's width as a left viewport margin and keeps the
 * gutter's geometry in step on resize. It forwards the editor's updateRequest to the gutter so the
 * numbers scroll or repaint with the text. Gutter itself only delegates: its size hint and its
 * painting come from the view's gutterWidth and paintGutter.
 */
#include "print/ui/PreviewTextView.h"

#include <QPainter>
#include <QTextBlock>

namespace {

// A child of the view, so the view deletes it; it keeps no state of its own beyond the pointer
// back to the view.
class Gutter : public QWidget {
public:
    explicit Gutter(PreviewTextView* view) : QWidget(view), view_(view) {}
    QSize sizeHint() const override { return {view_->gutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* e) override { view_->paintGutter(e); }

private:
    PreviewTextView* view_;
};

} // namespace

PreviewTextView::PreviewTextView(QWidget* parent)
    : QPlainTextEdit(parent), gutter_(new Gutter(this)) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(13);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::Highlight, QColor(192, 192, 192));
    p.setColor(QPalette::HighlightedText, Qt::black);
    setPalette(p);
    // Leaves room on the left so the text does not run under the gutter; gutterWidth measures the
    // current font, so this must follow setFont.
    setViewportMargins(gutterWidth(), 0, 0, 0);
    // A nonzero dy means the text scrolled by dy pixels and the gutter scrolls with it; otherwise
    // only the band r that changed is repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) {
        if (dy)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, r.y(), gutter_->width(), r.height());
    });
}

void PreviewTextView::setRightEdge(int column) {
    rightEdge_ = column;
    viewport()->update();
}

// Example: with a digit 7 pixels wide the gutter is 7 * 2 + 8 = 22 pixels.
int PreviewTextView::gutterWidth() const {
    // Two digits and a little room.
    return fontMetrics().horizontalAdvance(QLatin1Char('9')) * 2 + 8;
}

void PreviewTextView::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    const QRect cr = contentsRect();
    // The gutter fills the left strip of the contents rect, the same strip kept free by the
    // viewport margin.
    gutter_->setGeometry(QRect(cr.left(), cr.top(), gutterWidth(), cr.height()));
}

void PreviewTextView::paintEvent(QPaintEvent* e) {
    // The text is painted first, so the edge line is drawn over it.
    QPlainTextEdit::paintEvent(e);
    QPainter painter(viewport());
    // The line sits where column rightEdge_ ends: the width of rightEdge_ 'x' characters in the
    // monospaced font, after the document margin and shifted by the horizontal scroll; with the
    // default 40, after the 40th character.
    const int x = int(contentOffset().x() + document()->documentMargin() +
                      fontMetrics().horizontalAdvance(QString(rightEdge_, QLatin1Char('x'))));
    painter.setPen(QColor(192, 192, 192));
    painter.drawLine(x, 0, x, viewport()->height());
}

void PreviewTextView::paintGutter(QPaintEvent* e) {
    QPainter painter(gutter_);
    painter.fillRect(e->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    QTextBlock block = firstVisibleBlock();
    // The top of the first visible block in viewport coordinates; each following block's top is
    // this plus the heights of the blocks before it.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    // Stops at the first block below the damaged rect; blocks above it are not drawn but still
    // advance top.
    while (block.isValid() && top <= e->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        // Block numbers start at 0, so the gutter shows them plus one.
        if (block.isVisible() && top + height >= e->rect().top())
            painter.drawText(0, top, gutter_->width() - 4, height, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top += height;
    }
}
