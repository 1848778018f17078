#pragma once

#include "core/Rights.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// Every action of the main window: its object name, caption, shortcut (in
// the portable text form of QKeySequence), hint and the right it needs.
struct MainActionDef {
    QString name;
    QString caption;
    QString shortcut;
    QString hint;
    std::optional<Right> right;
};

// One entry of the main menu. An empty action with an empty submenu title is
// a separator; entries with a submenu title belong to that submenu of the menu.
struct MainMenuEntry {
    QString menu;
    QString submenu;
    QString action; // empty: separator
};

const std::vector<MainActionDef>& MainActionDefs();
const MainActionDef* FindMainAction(const QString& name);
// The main menu in order: menu titles, submenus and entries.
const std::vector<MainMenuEntry>& MainMenuEntries();
// Action names of the upper and lower tool bars; "-" is a separator.
const QStringList& UpperToolBarActions();
const QStringList& LowerToolBarActions();

// How a tool-bar button shows an action on a touch screen: a short caption
// under an icon of the icon theme (by its standard name). The menu and the
// hint keep the full caption.
struct ToolButtonLook {
    QString caption;
    QString icon;
};
// The look of a tool-bar action; an unknown name gives an empty look.
ToolButtonLook ToolButtonLookOf(const QString& actionName);

// The rights check of a main window action: true when it may run.
bool CheckActionRight(struct AppContext& app, const QString& actionName);

// The actions the settings switch on and off (credit, discount, service
// charge): hidden while off, their tool-bar slot kept.
const QStringList& SettingsSwitchedActions();

// The actions of the business day group: disabled while the day is closed.
const QStringList& DayGroupActions();

// The actions that print a report of the catalogue: action and report name.
const std::vector<std::pair<QString, QString>>& CatalogueReportActions();

// "Bezár" while tables still have unpaid lines asks first (default "Nem"),
// naming how many; true when the program may end. Nothing is asked when no
// table is occupied or the store cannot be read.
bool ConfirmQuit(struct AppContext& app);
