/*
 * Supplies the start-up hooks and puts off the heavy build until the first top-level window has
 * been painted. PosStartupServices fills StartupServices with the settings loader, a writer that
 * stores the data folder in the settings file, and the day opener. BuildAfterFirstWindowPainted
 * installs a FirstPaintWatch on the whole application. It waits for a paint on a window, runs the
 * task from a zero-delay timer, then removes and deletes itself.
 */
#include "service/ui/PosStartup.h"

#include "app/SettingsFile.h"
#include "core/AppContext.h"
#include "core/IniFile.h"
#include "service/DayCycle.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace {

const QString kSection = QStringLiteral("Alapertek");
const QString kDataKey = QStringLiteral("Utvonal");

// Watches the program's events for the first paint of a top-level window,
// then runs its task from the event loop once that paint is done.
class FirstPaintWatch : public QObject {
public:
    // It is parented to qApp, so the application owns it even if no window is ever painted.
    explicit FirstPaintWatch(std::function<void()> task) : QObject(qApp), task_(std::move(task)) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        // armed_ makes the first window paint the only trigger; later paints that come before the
        // queued call runs pass through untouched.
        if (e->type() == QEvent::Paint && !armed_) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->isWindow()) {
                armed_ = true;
                // A zero-delay single shot runs from the event loop after this paint event has
                // been handled, not inside it.
                QTimer::singleShot(0, this, [this] {
                    // The filter is removed before the task runs, and the watcher deletes itself
                    // afterwards through deleteLater.
                    qApp->removeEventFilter(this);
                    task_();
                    deleteLater();
                });
            }
        }
        // The filter never consumes an event.
        return false;
    }

private:
    std::function<void()> task_;
    bool armed_ = false;
};

} // namespace

StartupServices PosStartupServices() {
    StartupServices s;
    s.loadSettings = LoadWorkstationSettings;
    s.writeDataFolder = [](AppContext& app) {
        IniFile ini(app.paths.settingsFile);
        // Writes the current data folder to the settings file and saves the file at once.
        ini.writeString(kSection, kDataKey, app.beall.utvonal);
        ini.save();
    };
    s.openDay = OpenDayShift;
    return s;
}

void BuildAfterFirstWindowPainted(std::function<void()> build) {
    std::function<void()> task = std::move(build);
    if (qEnvironmentVariableIsSet("ZO_BENCH_LOGIN_QUIT"))
        task = [] { std::_Exit(0); };
    qApp->installEventFilter(new FirstPaintWatch(std::move(task)));
}
