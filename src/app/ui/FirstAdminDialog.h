#pragma once

#include <QDialog>
#include <functional>

#include "core/Dialogs.h"

class QLineEdit;

// Asked once, when the data folder has no user yet: the login code, the name
// and the password (twice) of the first administrator.
class Tfrm_ElsoRendszergazda : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ElsoRendszergazda(QWidget* parent = nullptr);

    void setInput(const FirstAdminInput& in);
    FirstAdminInput input() const;
    // Called with the fields on "OK"; the dialog accepts only when it is true.
    void setCreate(std::function<bool(const FirstAdminInput&)> create) {
        create_ = std::move(create);
    }

private:
    QLineEdit* code_;
    QLineEdit* name_;
    QLineEdit* password_;
    QLineEdit* repeated_;
    std::function<bool(const FirstAdminInput&)> create_;
};

// The dialog for start-up: "OK" hands the fields to create, and the dialog
// closes only when it succeeds; a refusal (shown over the dialog by create)
// leaves every typed field as it was. False when cancelled.
bool AskFirstAdminDialog(FirstAdminInput& in, QWidget* parent,
                         const std::function<bool(const FirstAdminInput&)>& create);
