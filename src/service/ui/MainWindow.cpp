#include "service/ui/MainWindow.h"

#include "core/ui/WindowGeometry.h"

#include "app/DbSettings.h"
#include "app/Startup.h"
#include "app/ui/SplashWindow.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Version.h"
#include "core/ui/LiveText.h"
#include "core/ui/ThemeIcon.h"
#include "core/ui/WindowPlace.h"
#include "masterdata/NtakMapping.h"
#include "service/MainActions.h"
#include "tools/Help.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <stdexcept>

namespace {

const QString kSection = QStringLiteral("frm_Main");
constexpr int kDesignWidth = 1039;
constexpr int kDesignHeight = 676;
constexpr int kCloseDelayMs = 333;
constexpr int kToolIconSize = 24;
constexpr int kToolButtonMinWidth = 48;
constexpr int kToolButtonMinHeight = 44;

} // namespace

Tfrm_Main::Tfrm_Main(AppContext& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("Zelmo.One ") + ProgramVersion());
    // The title names the owner and the version: data, not a caption.
    MarkLiveText(this);
    resize(kDesignWidth, kDesignHeight);

    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(255, 218, 181));
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);

    buildActions();
    buildMenus();
    buildToolBars();
    buildStatusBar();
    setCentralArea(nullptr);
    updateActionStates();

    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &Tfrm_Main::tick);
    clock_->start();
    tick();
}

Tfrm_Main::~Tfrm_Main() = default;

void Tfrm_Main::buildActions() {
    for (const MainActionDef& d : MainActionDefs()) {
        auto* a = new QAction(d.caption, this);
        a->setObjectName(d.name);
        if (!d.shortcut.isEmpty())
            a->setShortcut(QKeySequence(d.shortcut, QKeySequence::PortableText));
        a->setStatusTip(d.hint);
        a->setToolTip(d.hint);
        const QString name = d.name;
        connect(a, &QAction::triggered, this, [this, name] { runAction(name); });
        addAction(a); // shortcuts work while the menus are closed
        actions_.insert(d.name, a);
    }
}

void Tfrm_Main::buildMenus() {
    QHash<QString, QMenu*> menus;
    QHash<QString, QMenu*> submenus;
    for (const MainMenuEntry& e : MainMenuEntries()) {
        QMenu*& menu = menus[e.menu];
        if (!menu)
            menu = menuBar()->addMenu(e.menu);
        QMenu* target = menu;
        if (!e.submenu.isEmpty()) {
            QMenu*& sub = submenus[e.menu + QLatin1Char('/') + e.submenu];
            if (!sub)
                sub = menu->addMenu(e.submenu);
            target = sub;
        }
        if (e.action.isEmpty())
            target->addSeparator();
        else
            target->addAction(actions_.value(e.action));
    }
}

void Tfrm_Main::buildToolBars() {
    // Touch buttons: an icon over a short caption, at least a finger high.
    // The bars keep the program's base font, so that a larger BetuMeret does
    // not push buttons off a 1024 pixel wide screen.
    QFont barFont = QApplication::font();
    barFont.setPointSize(barFont.pointSize() > 0 ? barFont.pointSize() : 9);
    auto fill = [this, &barFont](QToolBar* bar, const QStringList& names) {
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setIconSize(QSize(kToolIconSize, kToolIconSize));
        bar->setMovable(false);
        bar->setFont(barFont);
        for (const QString& n : names) {
            if (n == QLatin1String("-")) {
                bar->addSeparator();
                continue;
            }
            QAction* a = actions_.value(n);
            const ToolButtonLook look = ToolButtonLookOf(n);
            if (!look.caption.isEmpty())
                a->setIconText(look.caption);
            if (!look.icon.isEmpty())
                a->setIcon(ThemeIcon(look.icon));
            // A button the settings switch off leaves an empty slot of its
            // size: switching it on again moves no other button.
            QWidget* gap = nullptr;
            if (SettingsSwitchedActions().contains(n)) {
                gap = new QWidget(bar);
                gap->setObjectName(QStringLiteral("toolGap_") + n);
                slotGaps_.insert(n, bar->addWidget(gap));
            }
            bar->addAction(a);
            if (QWidget* b = bar->widgetForAction(a)) {
                b->setMinimumSize(kToolButtonMinWidth, kToolButtonMinHeight);
                if (gap)
                    gap->setFixedSize(b->sizeHint().expandedTo(b->minimumSize()));
            }
        }
    };
    QToolBar* upper = addToolBar(QStringLiteral("Eszköztár"));
    upper->setObjectName(QStringLiteral("tbFelso"));
    fill(upper, UpperToolBarActions());
    addToolBarBreak();
    QToolBar* lower = addToolBar(QStringLiteral("Asztal műveletek"));
    lower->setObjectName(QStringLiteral("tbAlso"));
    fill(lower, LowerToolBarActions());
}

void Tfrm_Main::buildStatusBar() {
    static const int widths[4] = {250, 100, 100, 50};
    QStatusBar* bar = statusBar();
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(bar);
        l->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        l->setFixedWidth(widths[i]);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(l);
        panels_[i] = l;
    }
}

QAction* Tfrm_Main::action(const QString& name) const {
    return actions_.value(name);
}

void Tfrm_Main::setActionHandler(const QString& name, std::function<void()> handler) {
    // A mistyped name would leave its action dead without a word.
    if (!actions_.contains(name))
        throw std::invalid_argument("no main window action named " + name.toStdString());
    handlers_.insert(name, std::move(handler));
    updateActionStates();
}

void Tfrm_Main::runAction(const QString& name) {
    const auto it = handlers_.constFind(name);
    if (it == handlers_.constEnd() || !CheckActionRight(app_, name))
        return;
    // Nothing a handler throws may leave the action: through the event loop
    // it would end the program.
    try {
        (*it)();
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    } catch (const std::exception& e) {
        app_.ui.ErrorBox(QStringLiteral("Váratlan programhiba, a művelet nem fejeződött be:\r\n") +
                         QString::fromLocal8Bit(e.what()));
    } catch (...) {
        app_.ui.ErrorBox(QStringLiteral("Váratlan programhiba, a művelet nem fejeződött be."));
    }
}

void Tfrm_Main::updateActionStates() {
    const QStringList& dayGroup = DayGroupActions();
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        const bool off = switchedOff_.contains(it.key());
        const bool dayLocked = !app_.state.DayActionsEnabled() && dayGroup.contains(it.key());
        it.value()->setVisible(!off);
        it.value()->setEnabled(!off && !dayLocked && handlers_.contains(it.key()));
    }
    for (auto it = slotGaps_.cbegin(); it != slotGaps_.cend(); ++it)
        it.value()->setVisible(switchedOff_.contains(it.key()));
}

void Tfrm_Main::setCentralArea(QWidget* area) {
    if (!area) {
        area = new QWidget;
        area->setObjectName(QStringLiteral("centralArea"));
    }
    setCentralWidget(area);
}

QWidget* Tfrm_Main::centralArea() const {
    return centralWidget();
}

void Tfrm_Main::setSettingsWriter(std::function<void(AppContext&)> writer) {
    settingsWriter_ = std::move(writer);
}

bool Tfrm_Main::start(const StartupServices& services) {
    return finishStart(RunStartup(app_, services));
}

bool Tfrm_Main::finishStart(bool ok) {
    if (!ok) {
        QTimer::singleShot(kCloseDelayMs, this, &QWidget::close);
        return false;
    }
    applySettingsToActions();
    setWindowTitle(MainCaption(app_.beall.Tulajdonos));
    showUser();
    // After the upgrade that brought the NTAK mapping: which items lack one.
    try {
        ListUnmappedItemsOnce(app_);
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    }
    return true;
}

void Tfrm_Main::applySettingsToActions() {
    const DbSettingsActions available = ActionsFor(app_.beall);
    const std::pair<const char*, bool> rules[] = {
        // Without customer debts there is no settling on credit.
        {"aHitelre", app_.beall.VanAdossag},
        {"aTorzsUgyfel", app_.beall.VanAdossag},
        // Discounts and the service charge need their items in the settings.
        {"aKedvezmeny", available.discount},
        {"aCsakEbbol", available.discount},
        {"aSzervizdij", available.serviceCharge},
        // The news program is a companion program that may not be installed.
        {"aUjdonsag", NewsProgramInstalled(app_.paths)},
    };
    for (const auto& [name, on] : rules) {
        if (on)
            switchedOff_.remove(QString::fromLatin1(name));
        else
            switchedOff_.insert(QString::fromLatin1(name));
    }
    updateActionStates();
}

void Tfrm_Main::relogin() {
    AskLogin(app_);
    showUser();
    emit userChanged();
}

void Tfrm_Main::notifyDayChanged() {
    updateActionStates();
    emit dayChanged();
}

void Tfrm_Main::showUser() {
    panels_[2]->setText(app_.jog.felhasznalo);
}

void Tfrm_Main::changeFontSize(int delta) {
    int& size = app_.beall.BetuMeret;
    if (delta > 0 && size < 10)
        ++size;
    else if (delta < 0 && size > 8)
        --size;
    applyFont();
}

void Tfrm_Main::applyFont() {
    // Through every widget of the window: the board, the order view and the
    // side panel follow even under the application's style sheet.
    SetFontPointSize(this, app_.beall.BetuMeret);
}

QLabel* Tfrm_Main::statusPanel(int index) const {
    return index >= 0 && index < 4 ? panels_[index] : nullptr;
}

void Tfrm_Main::tick() {
    const QString text = app_.clock.time().toString(QStringLiteral("HH:mm:ss"));
    panels_[1]->setText(text);
    emit clockTicked(text);
}

bool Tfrm_Main::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        panels_[0]->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void Tfrm_Main::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shownOnce_ || app_.state.StartFailed)
        return;
    shownOnce_ = true;
    move(0, 0);
    if (app_.beall.TeljesKep) {
        // The whole work area, frame and title bar included: the status bar stays on the screen.
        FillWorkArea(this);
    } else {
        resize(kDesignWidth, kDesignHeight);
        RestoreWindowRect(this, app_.paths.settingsFile, kSection);
    }
    applyFont();
    // The dialogs of the start-up had the focus; the keyboard goes on here.
    raise();
    activateWindow();
    ShowSplash();
}

void Tfrm_Main::closeEvent(QCloseEvent* e) {
    if (!shutDown_ && !app_.state.StartFailed && !ConfirmQuit(app_)) {
        e->ignore();
        return;
    }
    e->accept();
    if (shutDown_)
        return;
    shutDown_ = true;
    clock_->stop();
    if (!app_.state.StartFailed) {
        if (settingsWriter_)
            settingsWriter_(app_);
        if (!app_.beall.TeljesKep)
            StoreWindowRect(this, app_.paths.settingsFile, kSection);
    }
    try {
        if (app_.db.isOpen())
            app_.db.close();
    } catch (...) {
        // The program ends; an error while closing changes nothing.
    }
    emit closed();
}
