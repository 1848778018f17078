#pragma once

#include "core/Dialogs.h"

#include <QPoint>
#include <QPointer>
#include <utility>
#include <vector>

class QWidget;
struct AppContext;

// The real modal dialogs and message boxes that need no window of a subsystem;
// the program's PosDialogs adds the preview and the pickers. The owner window (normally the
// main window) is the parent when no other window is active. With a context
// attached the dialogs take the font size, number of shifts and "today" from
// it and keep their places in its settings file.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}

    void setOwner(QWidget* owner) { owner_ = owner; }
    void setContext(AppContext* app) { app_ = app; }
    AppContext* context() const { return app_; }
    // The window the dialogs open over: the active modal window, else the
    // active window, else the owner.
    QWidget* parentWindow() const;

    // While start-up runs the dialogs keep their places in memory: a start
    // that fails must leave the settings file untouched. Released with
    // write = true after a successful start, the places are written then.
    void holdPlaces() { holding_ = true; }
    void releasePlaces(bool write);
    // Stores a dialog's place now, or keeps it while places are held.
    void storePlace(const QString& section, const QPoint& pos);

    using Dialogs::ChooseFromList;
    void ErrorBox(const QString& text) override;
    void WarningBox(const QString& text) override;
    void InfoBox(const QString& text) override;
    bool ConfirmBox(const QString& text,
                    const QString& caption = QStringLiteral("Megerősítés")) override;
    bool ConfirmBoxDefaultNo(const QString& text,
                             const QString& caption = QStringLiteral("Megerősítés")) override;
    SaveChoice AskSaveChanges(const QString& text) override;
    bool AskNumber(const QString& caption, const QString& prompt, double& value) override;
    bool AskText(const QString& caption, const QString& prompt, QString& text, QChar mask = QChar(),
                 bool keepCase = true) override;
    bool AskAmountAndText(const QString& caption, const QString& numberPrompt, double& value,
                          const QString& textPrompt, QString& text) override;
    bool AskQuantityAndRemark(const QString& caption, const QString& prompt, double& quantity,
                              QString& remark) override;
    bool AskReceivedAmount(double due, double& received) override;
    int ChooseFromList(int initialIndex, const QStringList& items, const QString& caption) override;
    bool AskDayAndShift(QDate& day, int& shift) override;
    bool AskPeriod(QDate& from, QDate& to,
                   const QString& caption = QStringLiteral("Időszak megadása")) override;
    bool AskDate(QDate& date, const QString& caption = QStringLiteral("Dátum megadása")) override;
    bool ChooseFont(QString& family, int& pointSize) override;

private:
    QPointer<QWidget> owner_;
    AppContext* app_ = nullptr;
    bool holding_ = false;
    std::vector<std::pair<QString, QPoint>> heldPlaces_;
};
