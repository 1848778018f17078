/*
 * Builds the payment dialog from the active payment methods loaded at construction: a large title
 * with the table and amount due, one numeric field per method, a tip field, a label for the plan's
 * result and one for a refusal. Every edit calls showState, which builds a PaymentInput through
 * input() and asks PlanPayment for the rounding, the change or a refusal. The window closes
 * through tryAccept, or through payRestOn when a method's letter is typed. Both accept only when
 * PlanPayment agrees, and restOn_ records which method chosen() later puts the rest on.
 */
#include "service/ui/Tfrm_Fizetes.h"

#include "cash/TenderPlan.h"
#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/InputRules.h"
#include "core/TextUtil.h"
#include "core/ui/LiveText.h"
#include "core/ui/QtDialogs.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString ForintText(Forint v) {
    return v.text() + QStringLiteral(" Ft");
}

// A field holding only spaces counts as empty, so it is skipped or may take the rest.
bool Typed(const QLineEdit* e) {
    return !e->text().trimmed().isEmpty();
}

} // namespace

Tfrm_Fizetes::Tfrm_Fizetes(QtDialogs& ui, AppContext& app, const PaymentQuestion& question)
    : InputDialog(ui, QStringLiteral("frm_Fizetes"), QStringLiteral("Fizetés")), app_(app),
      question_(question) {
    // On a DbError the message is shown and methods_ stays empty, so the window offers only the
    // tip field and no method field gets focus.
    try {
        methods_ = LoadPaymentMethods(app.db, true);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
    auto* v = new QVBoxLayout(this);
    auto* title = new QLabel(this);
    MarkLiveText(title);
    title->setObjectName(QStringLiteral("lbFizetendo"));
    title->setText(question.tableName + QStringLiteral(" asztal – fizetendő: ") +
                   ForintText(question.due));
    QFont big = title->font();
    // The font grows by a factor of 1.6, in points, or in pixels when it is pixel-sized (point
    // size not positive); for example, 10 pt becomes 16 pt and 15 px becomes 24 px.
    if (big.pointSizeF() > 0)
        big.setPointSizeF(big.pointSizeF() * 1.6);
    else
        big.setPixelSize(big.pixelSize() * 8 / 5);
    big.setBold(true);
    title->setFont(big);
    v->addWidget(title);

    auto* form = new QFormLayout;
    // Digits and space are accepted; a euro field also takes comma and point for decimals.
    const QString digits = QStringLiteral("0123456789 ");
    for (const PaymentMethod& m : methods_) {
        const bool euro = m.kind == PaymentKind::CashEur;
        auto* label =
            new QLabel(QStringLiteral("%1  %2%3")
                           .arg(m.hotKey(), m.name, euro ? QStringLiteral(" (€)") : QString()),
                       this);
        MarkLiveText(label);
        Field f;
        f.method = m;
        f.edit = numberField(QStringLiteral("edFizmod%1").arg(m.key), 0,
                             euro ? digits + QStringLiteral(",.") : digits, label);
        // Fields start empty rather than at 0, because input() treats an empty field as not given
        // and lets a forint cash field take the rest; the "maradék" placeholder marks such a
        // field.
        f.edit->clear();
        f.edit->setPlaceholderText(m.kind == PaymentKind::CashHuf ? QStringLiteral("maradék")
                                                                  : QString());
        f.edit->installEventFilter(this);
        connect(f.edit, &QLineEdit::textChanged, this, [this] { showState(); });
        if (euro) {
            f.forints = new QLabel(this);
            MarkLiveText(f.forints);
            auto* row = new QHBoxLayout;
            row->addWidget(f.edit);
            row->addWidget(f.forints);
            form->addRow(label, row);
        } else {
            form->addRow(label, f.edit);
        }
        fields_.push_back(f);
    }
    auto* tipLabel = new QLabel(QStringLiteral("Borravaló (+: kerekítés)"), this);
    tip_ = numberField(QStringLiteral("edBorravalo"), 0, digits, tipLabel);
    tip_->clear();
    tip_->installEventFilter(this);
    connect(tip_, &QLineEdit::textChanged, this, [this] { showState(); });
    form->addRow(tipLabel, tip_);
    v->addLayout(form);

    state_ = new QLabel(this);
    MarkLiveText(state_);
    state_->setObjectName(QStringLiteral("lbVisszajar"));
    state_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    state_->setFont(big);
    problem_ = new QLabel(this);
    MarkLiveText(problem_);
    problem_->setObjectName(QStringLiteral("lbHiba"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000;"));
    v->addWidget(state_);
    v->addWidget(problem_);
    v->addSpacing(6);
    v->addWidget(makeButtons(true));
    okButton_->setText(QStringLiteral("Fizet"));
    showState();
    if (!fields_.empty())
        fields_.front().edit->setFocus();
}

PaymentInput Tfrm_Fizetes::input(int restMethod) const {
    PaymentInput in;
    in.tip = Forint::Of(ParseNumber(tip_->text()));
    // With restMethod 0, the first forint cash field left empty takes the rest; if every such
    // field has a value, restMethod stays 0 and no rest part is added.
    if (restMethod == 0) {
        for (const Field& f : fields_)
            if (f.method.kind == PaymentKind::CashHuf && !Typed(f.edit)) {
                restMethod = f.method.key;
                break;
            }
    }
    for (const Field& f : fields_) {
        // The rest method's own field is skipped even when something is typed in it, so that
        // method receives only the remainder.
        if (f.method.key == restMethod || !Typed(f.edit))
            continue;
        TenderPart p;
        p.method = f.method.key;
        const double typed = ParseNumber(f.edit->text());
        // A euro field's value goes in as euros; the conversion is left to PlanPayment with
        // Szorzo.
        if (f.method.kind == PaymentKind::CashEur)
            p.euros = typed;
        else
            p.amount = Forint::Of(typed);
        in.parts.push_back(p);
    }
    // The rest part carries neither an amount nor euros and always comes last.
    if (restMethod > 0)
        in.parts.push_back({restMethod, std::nullopt, std::nullopt});
    return in;
}

void Tfrm_Fizetes::showState() {
    // Each euro field shows its forint value: typed euros times Szorzo, so 10 with a Szorzo of 400
    // shows 4000 forints.
    for (const Field& f : fields_)
        if (f.forints)
            f.forints->setText(
                Typed(f.edit)
                    ? QStringLiteral("= ") +
                          ForintText(Forint::Of(ParseNumber(f.edit->text()) * app_.beall.Szorzo))
                    : QString());
    const PaymentPlan plan = PlanPayment(question_.due, methods_, input(), app_.beall.Szorzo);
    if (!plan.ok()) {
        state_->setText(QString());
        problem_->setText(plan.refusal);
        return;
    }
    problem_->clear();
    QString text;
    if (!plan.rounding.isZero())
        text += QStringLiteral("Kerekítés: ") + ForintText(plan.rounding) + QLatin1Char('\n');
    // The total paid is due minus rounding plus tip; for example, a due of 5000, no rounding and a
    // tip of 500 give 5500.
    if (!plan.tip.isZero())
        text += QStringLiteral("Fizet összesen: ") +
                ForintText(plan.due - plan.rounding + plan.tip) + QLatin1Char('\n');
    text += QStringLiteral("Visszajár: ") + ForintText(plan.change);
    state_->setText(text);
}

void Tfrm_Fizetes::payRestOn(int method) {
    restOn_ = method;
    const PaymentPlan plan = PlanPayment(question_.due, methods_, input(method), app_.beall.Szorzo);
    if (!plan.ok()) {
        // On a refusal restOn_ goes back to 0, so chosen() never keeps a refused method; on
        // success chosen() rebuilds the same input(method).
        restOn_ = 0;
        problem_->setText(plan.refusal);
        return;
    }
    accept();
}

void Tfrm_Fizetes::roundTipUp() {
    // The paid amount up to the next round figure; pressed again, to the
    // next larger one.
    const Forint tip = Forint::Of(ParseNumber(tip_->text()));
    const Forint paid = question_.due + tip;
    Forint next = paid;
    // The steps are tried in turn, stopping at the first that changes the paid amount. For
    // example, with a due of 4830 and no tip, the paid amount becomes 4900 (tip 70); pressed
    // again, 4900 is already round to 100, so 500 gives 5000 (tip 170); pressed once more, 5000 is
    // round to all three, so 1000 is added, giving 6000 (tip 1170).
    for (std::int64_t step : {100, 500, 1000}) {
        next = paid.roundedUpTo(step);
        if (next != paid)
            break;
    }
    if (next == paid)
        next = paid + Forint(1000);
    // The tip is written in whole forints, which fires textChanged and with it showState.
    tip_->setText(QString::number((next - question_.due).whole()));
}

void Tfrm_Fizetes::tryAccept() {
    const PaymentPlan plan = PlanPayment(question_.due, methods_, input(), app_.beall.Szorzo);
    if (!plan.ok()) {
        problem_->setText(plan.refusal);
        return;
    }
    // Zero makes chosen() use input(0), which puts the rest on the first empty cash field.
    restOn_ = 0;
    accept();
}

bool Tfrm_Fizetes::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const QString t = k->text();
        // Only single-character keys with neither Ctrl nor Alt are handled: "+" rounds the tip up,
        // and letters are matched against each method's hotKey after upper-casing.
        if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && t.size() == 1) {
            if (t == QLatin1String("+")) {
                roundTipUp();
                return true;
            }
            const QChar letter = t.at(0).toUpper();
            if (letter.isLetter()) {
                for (const Field& f : fields_)
                    if (f.method.hotKey() == letter) {
                        payRestOn(f.method.key);
                        return true;
                    }
                // A letter that matches no method is still swallowed, so no letter ever reaches
                // the number fields or the tip.
                return true;
            }
        }
    }
    return InputDialog::eventFilter(watched, event);
}

bool AskPaymentWindow(QtDialogs& ui, AppContext& app, const PaymentQuestion& question,
                      PaymentInput& input) {
    Tfrm_Fizetes w(ui, app, question);
    if (w.exec() != QDialog::Accepted)
        return false;
    // chosen() is read while the window object still exists.
    input = w.chosen();
    return true;
}
