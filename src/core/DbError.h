#pragma once

#include <QString>
#include <stdexcept>

// An error of the data store. Carries the engine's message (and the statement,
// for diagnostics) up to the caller, which shows it in a message box.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& statement = {}, bool locked = false)
        : std::runtime_error(message.toStdString()), message_(message), statement_(statement),
          locked_(locked) {}

    const QString& message() const { return message_; }
    const QString& statement() const { return statement_; }
    // True when another workstation kept the store locked past the busy timeout.
    bool locked() const { return locked_; }

private:
    QString message_;
    QString statement_;
    bool locked_;
};
