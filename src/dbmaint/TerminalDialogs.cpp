/*
 * Prints the command line's messages and maintenance progress on text streams. Each message has
 * its CRLF pairs turned into LF and is flushed at once; errors are counted and go to the error
 * stream with a prefix. TerminalView numbers each status line from the values set by start and
 * step.
 */
#include "dbmaint/TerminalDialogs.h"

#include <algorithm>

namespace {

QString Plain(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

} // namespace

void TerminalDialogs::ErrorBox(const QString& text) {
    ++errors_;
    err_ << QStringLiteral("HIBA: ") << Plain(text) << '\n';
    err_.flush();
}

void TerminalDialogs::WarningBox(const QString& text) {
    err_ << QStringLiteral("Figyelmeztetés: ") << Plain(text) << '\n';
    err_.flush();
}

void TerminalDialogs::InfoBox(const QString& text) {
    out_ << Plain(text) << '\n';
    out_.flush();
}

void TerminalView::status(const QString& text) {
    if (text.isEmpty())
        return;
    // After start(3) and step(1), a status line prints "[2/3]". std::min keeps a status after the
    // last step at "[3/3]" instead of "[4/3]".
    if (maximum_ > 0)
        out_ << QStringLiteral("[%1/%2] ").arg(std::min(value_ + 1, maximum_)).arg(maximum_);
    out_ << text << '\n';
    out_.flush();
}

void TerminalView::subStep(int value, int maximum) {
    // Every tenth customer and the last one, so long runs show they move.
    if (maximum > 0 && (value == maximum || value % 10 == 0)) {
        out_ << QStringLiteral("  egyenlegek: %1/%2\n").arg(value).arg(maximum);
        out_.flush();
    }
}
