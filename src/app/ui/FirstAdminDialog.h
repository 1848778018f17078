#pragma once

#include <QDialog>

struct FirstAdminInput;
class QLineEdit;

// Asked once, when the data folder has no user yet: the login code, the name
// and the password (twice) of the first administrator.
class Tfrm_ElsoRendszergazda : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ElsoRendszergazda(QWidget* parent = nullptr);

    void setInput(const FirstAdminInput& in);
    FirstAdminInput input() const;

private:
    QLineEdit* code_;
    QLineEdit* name_;
    QLineEdit* password_;
    QLineEdit* repeated_;
};

// The dialog for start-up: false when cancelled.
bool AskFirstAdminDialog(FirstAdminInput& in, QWidget* parent);
