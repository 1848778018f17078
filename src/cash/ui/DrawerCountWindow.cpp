/*
 * Builds the drawer count dialog: one row per entry of kDenominations (a label, a pieces field and
 * a value label), an optional column of expected figures, and a sum line. Every text change in a
 * pieces field reruns showSum, which rebuilds the whole count through count() and rewrites every
 * row value and the sum. pieces_ and values_ are filled in the same loop, so index i in both
 * matches kDenominations[i] and DrawerCountInput::pieces[i]. The question is copied into
 * question_, because showSum still needs blind and expected after construction.
 */
#include "cash/ui/DrawerCountWindow.h"

#include "core/ui/LiveText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Money(Forint amount) {
    return amount.text() + QStringLiteral(" Ft");
}

// A font set in points is scaled by 1.6; a font set in pixels is scaled by 8/5 in integer
// arithmetic, so 12 px becomes 19 px (96 / 5, truncated). QFont reports a point size of -1 when
// the size is in pixels.
QFont Enlarged(QFont f) {
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.6);
    else
        f.setPixelSize(f.pixelSize() * 8 / 5);
    f.setBold(true);
    return f;
}

} // namespace

DrawerCountWindow::DrawerCountWindow(QtDialogs& ui, const DrawerCountQuestion& question,
                                     const DrawerCountInput& start)
    : InputDialog(ui, QStringLiteral("frm_KasszaZaras"), QStringLiteral("Kasszazárás")),
      question_(question) {
    setEnterMovesFocus(true);
    auto* v = new QVBoxLayout(this);
    auto* title = new QLabel(question.title, this);
    MarkLiveText(title);
    title->setObjectName(QStringLiteral("lbMuszak"));
    v->addWidget(title);

    auto* columns = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("címlet"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("darab"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("érték"), this), 0, 2);
    const QString digits = QStringLiteral("0123456789");
    for (size_t i = 0; i < kDenominations.size(); ++i) {
        const int row = int(i) + 1;
        auto* label = new QLabel(Money(Forint(kDenominations[i])), this);
        MarkLiveText(label);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit* edit = numberField(QStringLiteral("edCimlet%1").arg(kDenominations[i]),
                                      start.pieces[i], digits, label);
        edit->setMinimumWidth(90);
        // With at most six characters, a field holds at most 999999 pieces.
        edit->setMaxLength(6);
        // A zero start count leaves the field empty instead of showing 0; count() reads an empty
        // field back as 0.
        if (start.pieces[i] == 0)
            edit->clear();
        connect(edit, &QLineEdit::textChanged, this, [this] { showSum(); });
        auto* value = new QLabel(this);
        MarkLiveText(value);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(110);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(value, row, 2);
        pieces_.push_back(edit);
        values_.push_back(value);
    }
    columns->addLayout(grid);

    // What the drawer should hold; a blind count shows only the count.
    if (!question.blind) {
        auto* expected = new QGridLayout;
        int row = 0;
        for (const DrawerFigure& f : question.figures) {
            auto* label = new QLabel(f.label, this);
            MarkLiveText(label);
            auto* amount = new QLabel(Money(f.amount), this);
            MarkLiveText(amount);
            amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            expected->addWidget(label, row, 0);
            expected->addWidget(amount, row, 1);
            ++row;
        }
        // The stretch row after the last figure keeps the figures at the top of their column.
        expected->setRowStretch(row, 1);
        columns->addSpacing(24);
        columns->addLayout(expected);
    }
    v->addLayout(columns);

    sum_ = new QLabel(this);
    MarkLiveText(sum_);
    sum_->setObjectName(QStringLiteral("lbSzamolt"));
    sum_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sum_->setFont(Enlarged(sum_->font()));
    v->addWidget(sum_);
    v->addSpacing(6);
    v->addWidget(makeButtons(false));
    okButton_->setText(QStringLiteral("Rendben"));
    showSum();
    // Focus starts on the first denomination, so Enter can walk down the fields in order.
    if (!pieces_.empty())
        pieces_.front()->setFocus();
}

DrawerCountInput DrawerCountWindow::count() const {
    DrawerCountInput out;
    // Each field is trimmed before toInt, so empty or non-numeric text counts as 0. The loop stops
    // at the shorter of the field list and the pieces array.
    for (size_t i = 0; i < pieces_.size() && i < out.pieces.size(); ++i)
        out.pieces[i] = pieces_[i]->text().trimmed().toInt();
    return out;
}

void DrawerCountWindow::showSum() {
    const DrawerCountInput c = count();
    for (size_t i = 0; i < values_.size(); ++i)
        values_[i]->setText(Money(Forint(std::int64_t(c.pieces[i]) * kDenominations[i])));
    QString text = QStringLiteral("Számolt: ") + Money(c.counted());
    if (!question_.blind)
        text += QStringLiteral("   Eltérés: ") + Money(c.counted() - question_.expected);
    sum_->setText(text);
}

bool AskDrawerCountWindow(QtDialogs& ui, const DrawerCountQuestion& question,
                          DrawerCountInput& input) {
    DrawerCountWindow w(ui, question, input);
    // input serves as the starting count, and it receives the result only on acceptance; a cancel
    // leaves it unchanged.
    if (w.exec() != QDialog::Accepted)
        return false;
    input = w.count();
    return true;
}
