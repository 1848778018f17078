/*
 * Answers every dialog request of the flows from a queue of Answer entries that the test fills in
 * advance, and records what the flows showed. Each builder method (confirm, number, pick, split
 * and so on) appends one Answer to answers_. Each overridden dialog method calls take with its
 * kind, caption and prompt. take logs the question in asked_, runs a pending whileAsked action,
 * then pops the front answer only when its kind matches; otherwise it adds a test failure and
 * throws ScriptError so the flow stops. Message boxes are only recorded, while ConfirmBox is both
 * recorded and answered. Login and first-administrator questions can be answered by standing
 * answers that bypass the queue.
 */
#include "ScriptedDialogs.h"

#include "core/BandReport.h"

#include <gtest/gtest.h>

// Gives each Kind the name of the Dialogs method that asks it, so failure messages name the call
// the flow made, for example "AskNumber" for Number.
const char* KindName(ScriptedDialogs::Kind kind) {
    using K = ScriptedDialogs::Kind;
    switch (kind) {
    case K::Error:
        return "ErrorBox";
    case K::Warning:
        return "WarningBox";
    case K::Info:
        return "InfoBox";
    case K::Confirm:
        return "ConfirmBox";
    case K::Number:
        return "AskNumber";
    case K::Text:
        return "AskText";
    case K::AmountAndText:
        return "AskAmountAndText";
    case K::QuantityAndRemark:
        return "AskQuantityAndRemark";
    case K::Choose:
        return "ChooseFromList";
    case K::DayAndShift:
        return "AskDayAndShift";
    case K::Period:
        return "AskPeriod";
    case K::Date:
        return "AskDate";
    case K::Font:
        return "ChooseFont";
    case K::Preview:
        return "ShowTextPreview";
    case K::ReportPreview:
        return "ShowReportPreview";
    case K::Pick:
        return "Pick";
    case K::Login:
        return "AskLogin";
    case K::FirstAdmin:
        return "AskFirstAdmin";
    case K::Split:
        return "AskSplit";
    case K::Payment:
        return "AskPayment";
    case K::PartPayment:
        return "AskPartPayment";
    case K::DrawerCount:
        return "AskDrawerCount";
    }
    // Reached only for a value outside the listed enumerators, such as an integer cast to Kind.
    return "?";
}

// The list travels inside the QVariant, and AskSplit reads it back by position.
void ScriptedDialogs::split(const QList<int>& atvisz) {
    answers_.push_back({Kind::Split, true, QVariant::fromValue(atvisz), {}});
}

void ScriptedDialogs::partPayment(const QList<int>& pieces) {
    answers_.push_back({Kind::PartPayment, true, QVariant::fromValue(pieces), {}});
}

void ScriptedDialogs::drawerCount(const DrawerCountInput& input) {
    answers_.push_back({Kind::DrawerCount, true, QVariant::fromValue(input), {}});
}

void ScriptedDialogs::payment(const PaymentInput& input) {
    answers_.push_back({Kind::Payment, true, QVariant::fromValue(input), {}});
}

// Only ok carries the choice; a and b stay empty because ConfirmBox returns ok alone.
void ScriptedDialogs::confirm(bool yes) {
    answers_.push_back({Kind::Confirm, yes, {}, {}});
}
void ScriptedDialogs::number(double v) {
    answers_.push_back({Kind::Number, true, v, {}});
}
// a is left invalid, and AskNumber writes value only when a is valid, so the number the flow
// passed in comes back unchanged.
void ScriptedDialogs::proposedNumber() {
    answers_.push_back({Kind::Number, true, {}, {}});
}
void ScriptedDialogs::text(const QString& v) {
    answers_.push_back({Kind::Text, true, v, {}});
}
void ScriptedDialogs::amountAndText(double v, const QString& t) {
    answers_.push_back({Kind::AmountAndText, true, v, t});
}
void ScriptedDialogs::quantityAndRemark(double q, const QString& r) {
    answers_.push_back({Kind::QuantityAndRemark, true, q, r});
}
void ScriptedDialogs::choose(int index) {
    answers_.push_back({Kind::Choose, true, index, {}});
}
void ScriptedDialogs::dayAndShift(const QDate& d, int shift) {
    answers_.push_back({Kind::DayAndShift, true, d, shift});
}
void ScriptedDialogs::period(const QDate& from, const QDate& to) {
    answers_.push_back({Kind::Period, true, from, to});
}
void ScriptedDialogs::date(const QDate& d) {
    answers_.push_back({Kind::Date, true, d, {}});
}
void ScriptedDialogs::font(const QString& family, int pointSize) {
    answers_.push_back({Kind::Font, true, family, pointSize});
}
void ScriptedDialogs::preview(bool print, int printerNo) {
    // print becomes ok; ShowTextPreview overwrites printerNo only for a positive value, so the
    // default 0 keeps the printer the window opened with.
    answers_.push_back({Kind::Preview, print, printerNo, {}});
}
void ScriptedDialogs::reportPreview(bool print, const QString& printerName) {
    answers_.push_back({Kind::ReportPreview, print, printerName, {}});
}
// A negative key sets ok to false, which makes answerPick return a default Picked; setting list
// makes answerPick check that the flow opened this list.
void ScriptedDialogs::pick(PickList list, int key, const QString& name, double price) {
    Answer a(Kind::Pick, key >= 0, key, name);
    a.c = price;
    a.list = list;
    answers_.push_back(a);
}
// list stays unset here, so answerPick accepts a pick from any list.
void ScriptedDialogs::pick(int key, double price, bool askPrice) {
    Answer a(Kind::Pick, key >= 0, key);
    a.c = price;
    a.askPrice = askPrice;
    answers_.push_back(a);
}
void ScriptedDialogs::login(const QString& code, const QString& password) {
    answers_.push_back({Kind::Login, true, code, password});
}
void ScriptedDialogs::firstAdmin(const FirstAdminInput& in) {
    answers_.push_back(
        {Kind::FirstAdmin, true, QStringList{in.code, in.name, in.password, in.repeated}});
}
// Stored outside the queue; AskLogin looks here first, and clear does not reset it.
void ScriptedDialogs::alwaysLogin(const QString& code, const QString& password) {
    standingLogin_ = std::make_pair(code, password);
}
void ScriptedDialogs::alwaysFirstAdmin(const FirstAdminInput& in) {
    standingFirstAdmin_ = in;
}
// An answer with ok false: the Ask methods then return false, or -1 for ChooseFromList, and leave
// their output arguments untouched.
void ScriptedDialogs::cancel(Kind kind) {
    answers_.push_back({kind, false, {}, {}});
}

QStringList ScriptedDialogs::texts(Kind kind) const {
    QStringList out;
    for (const Message& m : messages_)
        if (m.kind == kind)
            out << m.text;
    return out;
}

// Standing login and first-administrator answers, loginsAsked_, and the last split lines, payment
// question and drawer counts shown are not reset here.
void ScriptedDialogs::clear() {
    answers_.clear();
    messages_.clear();
    asked_.clear();
    previews_.clear();
    reportPreviews_.clear();
    whileAsked_.clear();
}

// The question is logged before any check, so asked() still shows it when the script fails on it.
ScriptedDialogs::Answer ScriptedDialogs::take(Kind kind, const QString& caption,
                                              const QString& prompt) {
    asked_.push_back({kind, caption, prompt});
    // Only the first action registered for this kind runs. It is moved out and erased before it
    // runs because the action may call whileAsked itself, and that would invalidate the iterator.
    for (auto it = whileAsked_.begin(); it != whileAsked_.end(); ++it) {
        if (it->first == kind) {
            const std::function<void()> act = std::move(it->second);
            whileAsked_.erase(it);
            act();
            break;
        }
    }
    // With no answer left, the failure is thrown instead of returning a default, so the flow
    // cannot go on with made-up input.
    if (answers_.empty()) {
        const std::string msg = std::string("unexpected ") + KindName(kind) + " \"" +
                                caption.toStdString() + "\" / \"" + prompt.toStdString() + "\"";
        ADD_FAILURE() << msg;
        throw ScriptError(msg);
    }
    Answer a = answers_.front();
    // On a kind mismatch the answer stays queued. For example, with a confirm answer queued and
    // the flow asking a number, the message is "expected ConfirmBox but the flow asked AskNumber"
    // with the caption and prompt.
    if (a.kind != kind) {
        const std::string msg = std::string("expected ") + KindName(a.kind) +
                                " but the flow asked " + KindName(kind) + " \"" +
                                caption.toStdString() + "\" / \"" + prompt.toStdString() + "\"";
        ADD_FAILURE() << msg;
        throw ScriptError(msg);
    }
    answers_.pop_front();
    return a;
}

void ScriptedDialogs::whileAsked(Kind kind, std::function<void()> act) {
    whileAsked_.emplace_back(kind, std::move(act));
}

void ScriptedDialogs::ErrorBox(const QString& text) {
    messages_.push_back({Kind::Error, QStringLiteral("Hiba"), text});
}
void ScriptedDialogs::WarningBox(const QString& text) {
    messages_.push_back({Kind::Warning, QStringLiteral("Figyelmeztetés"), text});
}
void ScriptedDialogs::InfoBox(const QString& text) {
    messages_.push_back({Kind::Info, QStringLiteral("Üzenet"), text});
}

// Recorded as a message like the other boxes, and it also consumes a Confirm answer whose ok is
// the result.
bool ScriptedDialogs::ConfirmBox(const QString& text, const QString& caption) {
    messages_.push_back({Kind::Confirm, caption, text});
    return take(Kind::Confirm, caption, text).ok;
}

bool ScriptedDialogs::AskNumber(const QString& caption, const QString& prompt, double& value) {
    Answer a = take(Kind::Number, caption, prompt);
    if (a.ok && a.a.isValid())
        value = a.a.toDouble();
    return a.ok;
}

bool ScriptedDialogs::AskText(const QString& caption, const QString& prompt, QString& text, QChar,
                              bool) {
    Answer a = take(Kind::Text, caption, prompt);
    if (a.ok)
        text = a.a.toString();
    return a.ok;
}

bool ScriptedDialogs::AskAmountAndText(const QString& caption, const QString& numberPrompt,
                                       double& value, const QString&, QString& text) {
    Answer a = take(Kind::AmountAndText, caption, numberPrompt);
    if (a.ok) {
        value = a.a.toDouble();
        text = a.b.toString();
    }
    return a.ok;
}

bool ScriptedDialogs::AskQuantityAndRemark(const QString& caption, const QString& prompt,
                                           double& quantity, QString& remark) {
    Answer a = take(Kind::QuantityAndRemark, caption, prompt);
    if (a.ok) {
        quantity = a.a.toDouble();
        remark = a.b.toString();
    }
    return a.ok;
}

// The prompt is the items joined by commas, so items a, b and c give "a,b,c"; a cancelled answer
// returns -1.
int ScriptedDialogs::ChooseFromList(int, const QStringList& items, const QString& caption) {
    Answer a = take(Kind::Choose, caption, items.join(QLatin1Char(',')));
    return a.ok ? a.a.toInt() : -1;
}

bool ScriptedDialogs::AskDayAndShift(QDate& day, int& shift) {
    Answer a = take(Kind::DayAndShift, QStringLiteral("Dátum, műszak megadása"), {});
    if (a.ok) {
        day = a.a.toDate();
        shift = a.b.toInt();
    }
    return a.ok;
}

bool ScriptedDialogs::AskPeriod(QDate& from, QDate& to, const QString& caption) {
    // The prompt records the period the dialog opened with.
    Answer a = take(Kind::Period, caption,
                    from.toString(Qt::ISODate) + QStringLiteral(" - ") + to.toString(Qt::ISODate));
    if (a.ok) {
        from = a.a.toDate();
        to = a.b.toDate();
    }
    return a.ok;
}

bool ScriptedDialogs::AskDate(QDate& d, const QString& caption) {
    Answer a = take(Kind::Date, caption, {});
    if (a.ok)
        d = a.a.toDate();
    return a.ok;
}

// The prompt records the font the dialog opened with, for example family and size as "Arial 10".
bool ScriptedDialogs::ChooseFont(QString& family, int& pointSize) {
    Answer a = take(Kind::Font, QStringLiteral("Betűtípus"),
                    QStringLiteral("%1 %2").arg(family).arg(pointSize));
    if (a.ok) {
        family = a.a.toString();
        pointSize = a.b.toInt();
    }
    return a.ok;
}

// The preview is recorded before take, so it stays in previews() even when the script fails on it.
bool ScriptedDialogs::ShowTextPreview(const QStringList& lines, int& printerNo, int rightEdge,
                                      bool canPrint) {
    previews_.push_back({lines, printerNo, rightEdge, canPrint});
    Answer a = take(Kind::Preview, QStringLiteral("Blokknyomtatás"), {});
    // Without a printer the window has no "Nyomtat" button: it can only close.
    if (!a.ok || !canPrint)
        return false;
    // Only a positive printer number replaces the caller's printerNo.
    if (a.a.toInt() > 0)
        printerNo = a.a.toInt();
    return true;
}

// The prompt is the printer the preview opened with; an empty answer keeps that printer.
bool ScriptedDialogs::ShowReportPreview(const RenderedReport& report, QString& printerName) {
    reportPreviews_.push_back({report.name, report.texts(), printerName});
    Answer a = take(Kind::ReportPreview, report.name, printerName);
    if (a.ok && !a.a.toString().isEmpty())
        printerName = a.a.toString();
    return a.ok;
}

// For the item list the prompt is empty; for any other list it is the key as text, so key 3 gives
// "3".
Picked ScriptedDialogs::Pick(PickList list, int key) {
    return answerPick(list, list == PickList::Item ? QString() : QString::number(key));
}

int ScriptedDialogs::PickStornoReasonFor(const QString& line) {
    return answerPick(PickList::StornoReason, line).key;
}

// The caption is "Pick" followed by PickListName of the list. The answer's list is compared only
// when the test gave one. Field c becomes the discount for CustomerDiscount and the price for
// every other list.
Picked ScriptedDialogs::answerPick(PickList list, const QString& prompt) {
    const QString caption = QStringLiteral("Pick") + QString::fromLatin1(PickListName(list));
    Answer a = take(Kind::Pick, caption, prompt);
    if (a.list && *a.list != list) {
        const std::string msg = std::string("expected a pick from ") + PickListName(*a.list) +
                                " but the flow opened " + PickListName(list);
        ADD_FAILURE() << msg;
        throw ScriptError(msg);
    }
    Picked p;
    if (!a.ok)
        return p;
    p.key = a.a.toInt();
    p.name = a.b.toString();
    if (list == PickList::CustomerDiscount)
        p.discount = a.c.toDouble();
    else
        p.price = a.c.toDouble();
    p.askPrice = a.askPrice;
    return p;
}

// loginsAsked_ counts every call, including those answered by the standing login. A standing login
// is tried once with no retry, and an empty code returns false without calling check. From the
// queue, answers are consumed until one passes check or one is a cancel. Running out of answers
// throws from take.
bool ScriptedDialogs::AskLogin(const LoginCheck& check) {
    ++loginsAsked_;
    if (standingLogin_) {
        asked_.push_back({Kind::Login, QStringLiteral("Belépés azonosítás"), {}});
        return !standingLogin_->first.isEmpty() &&
               check(standingLogin_->first, standingLogin_->second);
    }
    for (;;) {
        Answer a = take(Kind::Login, QStringLiteral("Belépés azonosítás"), {});
        if (!a.ok)
            return false;
        if (check(a.a.toString(), a.b.toString()))
            return true;
    }
}

// A standing input is passed to create once. Otherwise queued answers are tried until create
// accepts one or one is cancelled. The fields are unpacked in the order firstAdmin packed them,
// and value gives an empty string for any missing position.
bool ScriptedDialogs::AskFirstAdmin(const FirstAdminCreate& create) {
    if (standingFirstAdmin_) {
        asked_.push_back({Kind::FirstAdmin, QStringLiteral("Első rendszergazda"), {}});
        return create(*standingFirstAdmin_);
    }
    for (;;) {
        Answer a = take(Kind::FirstAdmin, QStringLiteral("Első rendszergazda"), {});
        if (!a.ok)
            return false;
        const QStringList f = a.a.toStringList();
        if (create({f.value(0), f.value(1), f.value(2), f.value(3)}))
            return true;
    }
}

// The lines are copied before the answer so splitLinesShown reflects what the window opened with.
// Each line gets the typed piece at its position, and missing positions get 0: for three lines and
// typed {2}, the pieces become 2, 0, 0.
bool ScriptedDialogs::AskSplit(const QString& caption, std::vector<SplitLine>& lines) {
    splitShown_ = lines;
    Answer a = take(Kind::Split, caption, {});
    if (!a.ok)
        return false;
    const QList<int> typed = a.a.value<QList<int>>();
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].atvisz = typed.value(qsizetype(i), 0);
    return true;
}

// Same positional filling as AskSplit; the lines shown are kept in the same field.
bool ScriptedDialogs::AskPartPayment(const QString& caption, std::vector<SplitLine>& lines) {
    splitShown_ = lines;
    Answer a = take(Kind::PartPayment, caption, {});
    if (!a.ok)
        return false;
    const QList<int> typed = a.a.value<QList<int>>();
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].atvisz = typed.value(qsizetype(i), 0);
    return true;
}

// The prompt is the due amount's text; on success the caller's input is replaced as a whole by the
// scripted one.
bool ScriptedDialogs::AskPayment(const PaymentQuestion& question, PaymentInput& input) {
    paymentShown_ = question;
    Answer a = take(Kind::Payment, QStringLiteral("Fizetés"), question.due.text());
    if (!a.ok)
        return false;
    input = a.a.value<PaymentInput>();
    return true;
}

// Every question is kept. A blind count gets an empty prompt, so the expected amount never appears
// in asked().
bool ScriptedDialogs::AskDrawerCount(const DrawerCountQuestion& question, DrawerCountInput& input) {
    drawerShown_.push_back(question);
    Answer a = take(Kind::DrawerCount, QStringLiteral("Kasszazárás"),
                    question.blind ? QString() : question.expected.text());
    if (!a.ok)
        return false;
    input = a.a.value<DrawerCountInput>();
    return true;
}
