/*
 * Logs each message under a Hungarian label and keeps it in `messages_`. `takeMessages` swaps the
 * list out and leaves it empty.
 */
#include "web/HeadlessDialogs.h"

#include <QDebug>

void HeadlessDialogs::ErrorBox(const QString& text) {
    qWarning().noquote() << "Hiba:" << text;
    messages_ << text;
}

void HeadlessDialogs::WarningBox(const QString& text) {
    qWarning().noquote() << "Figyelmeztetés:" << text;
    messages_ << text;
}

void HeadlessDialogs::InfoBox(const QString& text) {
    qInfo().noquote() << "Üzenet:" << text;
    messages_ << text;
}

QStringList HeadlessDialogs::takeMessages() {
    QStringList out;
    out.swap(messages_);
    return out;
}
