#pragma once

#include "cash/PaymentMethods.h"
#include "core/PaymentInput.h"
#include "core/ui/InputDialog.h"

#include <vector>

struct AppContext;
class QLabel;
class QLineEdit;

// "Fizetés": the bill total and one field per active payment method (euros
// for a euro method), the tip, and below them what is still missing or the
// change to give back, in large type, as it is typed. A method's letter (its
// code's first letter) puts the rest, tip included, on that method and pays
// at once: with nothing typed, the whole bill. Enter pays what was typed with
// the rest on cash; "+" raises the tip until the paid amount is round (to
// 100, then 500, then 1 000 forints). Esc cancels.
class Tfrm_Fizetes : public InputDialog {
public:
    Tfrm_Fizetes(QtDialogs& ui, AppContext& app, const PaymentQuestion& question);

    // The payment as typed, the rest on method restMethod (0: on the first
    // cash method whose field is empty, else none).
    PaymentInput input(int restMethod = 0) const;
    // The payment the window was closed with: by a method's letter, the rest
    // on that method; by "Fizet", the rest on cash.
    PaymentInput chosen() const { return input(restOn_); }

protected:
    void tryAccept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field {
        PaymentMethod method;
        QLineEdit* edit = nullptr;
        QLabel* forints = nullptr; // a euro field's value in forints
    };
    void showState();
    void payRestOn(int method);
    void roundTipUp();

    AppContext& app_;
    PaymentQuestion question_;
    std::vector<PaymentMethod> methods_;
    std::vector<Field> fields_;
    QLineEdit* tip_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* problem_ = nullptr;
    int restOn_ = 0;
};

// Shows the window modally; on a payment input receives it.
bool AskPaymentWindow(QtDialogs& ui, AppContext& app, const PaymentQuestion& question,
                      PaymentInput& input);
