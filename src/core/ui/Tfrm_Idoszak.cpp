/*
 * Builds the period dialog: two date fields beside four quick buttons, each of which fills both
 * fields with a period computed from the "today" given to the constructor. Enter moves between
 * fields through InputDialog, except in the end-date field, where keyPressEvent turns it into a
 * confirmation. from() and to() read the fields as they stand.
 */
#include "core/ui/Tfrm_Idoszak.h"

#include "core/InputRules.h"
#include "core/ui/DateField.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_Idoszak::Tfrm_Idoszak(QtDialogs& ui, const QString& caption, const QDate& from,
                           const QDate& to, const QDate& today)
    : InputDialog(ui, QStringLiteral("frm_Idoszak"), caption) {
    setEnterMovesFocus(true);
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;

    auto* period = new QGroupBox(QStringLiteral("Időszak"), this);
    auto* form = new QFormLayout(period);
    from_ = new DateField(from, period);
    from_->setObjectName(QStringLiteral("dtTol"));
    to_ = new DateField(to, period);
    to_->setObjectName(QStringLiteral("dtIg"));
    form->addRow(QStringLiteral("Kezdete:"), from_);
    form->addRow(QStringLiteral("Vége:"), to_);
    h->addWidget(period);

    auto* range = new QGroupBox(QStringLiteral("Intervallum"), this);
    auto* g = new QGridLayout(range);
    // Each button carries a function that turns a day into a period; the lambda copies both the
    // function and today, so a later click still uses the day passed to the constructor.
    struct Button {
        const char* text;
        const char* name;
        DatePeriod (*period)(const QDate&);
    } buttons[] = {{"Ez a &hét", "btnEzAHet", ThisWeek},
                   {"Ez a hó&nap", "btnEzAHonap", ThisMonth},
                   {"&Múlt hónap", "btnMultHonap", LastMonth},
                   {"&Idén", "btnIden", ThisYear}};
    int i = 0;
    for (const Button& b : buttons) {
        auto* pb = new QPushButton(QString::fromUtf8(b.text), range);
        pb->setObjectName(QString::fromLatin1(b.name));
        pb->setAutoDefault(false);
        pb->setFocusPolicy(Qt::NoFocus);
        const auto fn = b.period;
        connect(pb, &QPushButton::clicked, this, [this, fn, today] { fill(fn(today)); });
        // Two buttons per row: buttons 0 and 1 go on row 0, and buttons 2 and 3 on row 1.
        g->addWidget(pb, i / 2, i % 2);
        ++i;
    }
    h->addWidget(range);
    v->addLayout(h);
    v->addSpacing(6);
    v->addWidget(makeButtons(false));
    from_->setFocus();
}

void Tfrm_Idoszak::keyPressEvent(QKeyEvent* e) {
    // The date field has read what was typed before the key arrives here.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    QWidget* focused = focusWidget();
    if (enter && !(e->modifiers() & Qt::ControlModifier) && focused &&
        (focused == to_ || to_->isAncestorOf(focused))) {
        e->accept();
        tryAccept();
        return;
    }
    InputDialog::keyPressEvent(e);
}

void Tfrm_Idoszak::fill(const DatePeriod& p) {
    from_->setDate(p.from);
    to_->setDate(p.to);
}

QDate Tfrm_Idoszak::from() const {
    return from_->date();
}
QDate Tfrm_Idoszak::to() const {
    return to_->date();
}
