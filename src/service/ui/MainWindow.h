#pragma once

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <functional>

struct AppContext;
struct StartupServices;
class QLabel;
class QTimer;

// The main window of the program. It lives for the whole process, holds every
// action of the program (menu, tool bars), the status bar with its clock, and
// runs start-up and shutdown. The central area is left for the table board
// and order view (setCentralArea).
//
// Every action's object name is the system's action name ("aRendelUj",
// "aNapLezar" ...). An action is enabled only once a handler is set for it
// with setActionHandler (an unknown name throws std::invalid_argument); the
// handler runs after the action's rights check, and whatever it lets escape
// is shown as an error box.
class Tfrm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_Main(AppContext& app, QWidget* parent = nullptr);
    ~Tfrm_Main() override;

    AppContext& app() const { return app_; }

    QAction* action(const QString& name) const;
    void setActionHandler(const QString& name, std::function<void()> handler);
    bool hasActionHandler(const QString& name) const { return handlers_.contains(name); }
    // Runs the action as a trigger would: rights check, handler, error box.
    void runAction(const QString& name);
    // Enables the actions with a handler, except the day group while the day
    // is closed and the actions switched off by the settings (no credit).
    void updateActionStates();

    // The working area between the tool bars and the status bar; the window
    // takes ownership and deletes the previous one.
    void setCentralArea(QWidget* area);
    QWidget* centralArea() const;

    // Start-up: runs the start-up sequence, then applies its results to the
    // window. On failure the one-shot close timer (333 ms) closes the window;
    // nothing is written then. True when the window may be shown.
    bool start(const StartupServices& services);
    // The second half of start() for a start-up run before the window was
    // built: applies a successful start to the window, or closes it.
    bool finishStart(bool started);
    // Writes the settings file at shutdown (not after a failed start).
    void setSettingsWriter(std::function<void(AppContext&)> writer);

    // Shows or hides the actions that the settings switch on and off (credit,
    // discount, service charge); call it again after the settings change.
    void applySettingsToActions();

    // "Bejelentkezés": the login again; cancel keeps the current user.
    void relogin();
    // "Betűméret növelése" / "csökkentése": BetuMeret within 8..10.
    void changeFontSize(int delta);

    // After the business day or shift was opened or closed: updates the
    // day group's actions and tells the views (dayChanged).
    void notifyDayChanged();

    // Status bar panels 0..3: hint, clock, login code, empty.
    QLabel* statusPanel(int index) const;

signals:
    // Every second, the clock text "hh:mm:ss".
    void clockTicked(const QString& text);
    // After a login changed (or kept) the current user.
    void userChanged();
    // The open day, shift or their closed state changed.
    void dayChanged();
    // The window has been closed and shut down; the program ends.
    void closed();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void buildStatusBar();
    void applyFont();
    void showUser();
    void tick();

    AppContext& app_;
    QHash<QString, QAction*> actions_;
    QHash<QString, std::function<void()>> handlers_;
    QSet<QString> switchedOff_;
    // The empty slots that keep the tool bars still while a button is off.
    QHash<QString, QAction*> slotGaps_;
    QLabel* panels_[4] = {};
    QTimer* clock_ = nullptr;
    std::function<void(AppContext&)> settingsWriter_;
    bool shownOnce_ = false;
    bool shutDown_ = false;
};
