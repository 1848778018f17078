#pragma once

#include "core/Dialogs.h"

#include <QVariant>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// Dialogs for tests: questions are answered from a queue that the test fills
// in order; every message box is recorded. A question the script did not
// expect (or of another kind than the next answer) fails the test and aborts
// the flow with ScriptError.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind {
        Error,
        Warning,
        Info,
        Confirm,
        Number,
        Text,
        AmountAndText,
        QuantityAndRemark,
        Choose,
        DayAndShift,
        Period,
        Date,
        Font,
        Preview,
        ReportPreview,
        Pick,
        Login,
        FirstAdmin,
        Split,
        Payment,
        PartPayment,
        DrawerCount
    };

    struct Message {
        Kind kind;
        QString caption;
        QString text;
    };

    // One question asked by a flow, with the caption and prompt it showed.
    struct Asked {
        Kind kind;
        QString caption;
        QString prompt;
    };

    struct ScriptError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Answers, in the order the flow will ask.
    void confirm(bool yes);
    void number(double value);
    // The next number dialog is confirmed with the value it proposed.
    void proposedNumber();
    void text(const QString& value);
    void amountAndText(double value, const QString& text);
    void quantityAndRemark(double quantity, const QString& remark);
    void choose(int index);
    void dayAndShift(const QDate& day, int shift);
    void period(const QDate& from, const QDate& to);
    void date(const QDate& d);
    void font(const QString& family, int pointSize);
    // The preview window closes with "Nyomtat" (print) on the printer chosen
    // (0 keeps the printer it opened with), or with "Bezár".
    void preview(bool print, int printerNo = 0);
    // The report preview closes with "Nyomtat" on the printer chosen (empty
    // keeps the one it opened with), or with "Bezár".
    void reportPreview(bool print, const QString& printerName = {});
    // The next picker must open this list; it returns the key (-1: closed
    // without a choice) with the name and price of the chosen row (for the
    // customer discount list: the customer's discount).
    void pick(PickList list, int key, const QString& name = {}, double price = 0);
    // The next picker, of any list, returns the key (-1: cancelled); a priced
    // picker also gives the price, the item picker whether the price is asked.
    void pick(int key, double price = 0, bool askPrice = false);
    // The split window closes with "Rendben", these pieces typed into the
    // lines in their order (missing ones: nothing typed).
    void split(const QList<int>& atvisz);
    // The part-payment window closes with "Rendben", these pieces typed
    // into the lines in their order.
    void partPayment(const QList<int>& pieces);
    // The payment window closes with "Fizet" and these tenders.
    void payment(const PaymentInput& input);
    // The drawer count window closes with "Rendben" and this count.
    void drawerCount(const DrawerCountInput& input);
    // Every drawer count window opened, with what it was opened with.
    const std::vector<DrawerCountQuestion>& drawerCountsShown() const { return drawerShown_; }
    // What the last payment window was opened with.
    const PaymentQuestion& paymentShown() const { return paymentShown_; }
    // The lines the last split window showed.
    const std::vector<SplitLine>& splitLinesShown() const { return splitShown_; }
    // One "OK" in the login window with the code and password typed; the
    // window asks for the next answer until a login passes.
    void login(const QString& code, const QString& password);
    // One "OK" in the first-administrator dialog with these fields.
    void firstAdmin(const FirstAdminInput& in);
    // From now on every login window (and first-administrator dialog) is
    // answered with these, outside the queue; an empty code cancels it.
    void alwaysLogin(const QString& code, const QString& password);
    void alwaysFirstAdmin(const FirstAdminInput& in);
    int loginsAsked() const { return loginsAsked_; }
    // The next question of this kind is cancelled.
    void cancel(Kind kind);
    // Runs act once, when the next question of this kind is asked and before
    // it is answered: another till writes while the waiter looks at it.
    void whileAsked(Kind kind, std::function<void()> act);

    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<Asked>& asked() const { return asked_; }
    // Every text preview shown, with what it was opened with.
    struct Preview {
        QStringList lines;
        int printerNo;
        int rightEdge;
        bool canPrint;
    };
    const std::vector<Preview>& previews() const { return previews_; }
    // Every report preview shown: the report's name, its texts and the printer it opened with.
    struct ReportPreviewShown {
        QString name;
        QStringList texts;
        QString printerName;
    };
    const std::vector<ReportPreviewShown>& reportPreviews() const { return reportPreviews_; }
    // Texts of the recorded messages of one kind.
    QStringList texts(Kind kind) const;
    bool allAnswered() const { return answers_.empty(); }
    void clear();

    using Dialogs::ChooseFromList;
    void ErrorBox(const QString& text) override;
    void WarningBox(const QString& text) override;
    void InfoBox(const QString& text) override;
    bool ConfirmBox(const QString& text, const QString& caption) override;
    bool AskNumber(const QString& caption, const QString& prompt, double& value) override;
    bool AskText(const QString& caption, const QString& prompt, QString& text, QChar mask,
                 bool keepCase) override;
    bool AskAmountAndText(const QString& caption, const QString& numberPrompt, double& value,
                          const QString& textPrompt, QString& text) override;
    bool AskQuantityAndRemark(const QString& caption, const QString& prompt, double& quantity,
                              QString& remark) override;
    int ChooseFromList(int initialIndex, const QStringList& items, const QString& caption) override;
    bool AskDayAndShift(QDate& day, int& shift) override;
    bool AskPeriod(QDate& from, QDate& to, const QString& caption) override;
    bool AskDate(QDate& date, const QString& caption) override;
    bool ChooseFont(QString& family, int& pointSize) override;
    bool ShowTextPreview(const QStringList& lines, int& printerNo, int rightEdge,
                         bool canPrint) override;
    bool ShowReportPreview(const RenderedReport& report, QString& printerName) override;
    // The caption is "Pick" and the list's name, the prompt the key it opened on.
    Picked Pick(PickList list, int key) override;
    // Asked as the storno reasons' Pick, with the line as its prompt.
    int PickStornoReasonFor(const QString& line) override;
    bool AskLogin(const LoginCheck& check) override;
    bool AskFirstAdmin(const FirstAdminCreate& create) override;
    bool AskSplit(const QString& caption, std::vector<SplitLine>& lines) override;
    bool AskPayment(const PaymentQuestion& question, PaymentInput& input) override;
    bool AskPartPayment(const QString& caption, std::vector<SplitLine>& lines) override;
    bool AskDrawerCount(const DrawerCountQuestion& question, DrawerCountInput& input) override;

private:
    struct Answer {
        Answer(Kind k, bool accepted, QVariant first = {}, QVariant second = {})
            : kind(k), ok(accepted), a(std::move(first)), b(std::move(second)) {}
        Kind kind;
        bool ok = true;
        QVariant a;
        QVariant b;
        QVariant c;
        std::optional<PickList> list;
        bool askPrice = false;
    };
    Answer take(Kind kind, const QString& caption, const QString& prompt);
    std::vector<std::pair<Kind, std::function<void()>>> whileAsked_;
    Picked answerPick(PickList list, const QString& prompt);

    std::deque<Answer> answers_;
    std::optional<std::pair<QString, QString>> standingLogin_;
    std::optional<FirstAdminInput> standingFirstAdmin_;
    int loginsAsked_ = 0;
    std::vector<Message> messages_;
    std::vector<Asked> asked_;
    std::vector<Preview> previews_;
    std::vector<ReportPreviewShown> reportPreviews_;
    std::vector<SplitLine> splitShown_;
    PaymentQuestion paymentShown_;
    std::vector<DrawerCountQuestion> drawerShown_;
};

const char* KindName(ScriptedDialogs::Kind kind);
