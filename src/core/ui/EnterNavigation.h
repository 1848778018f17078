#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// The one Enter rule of the edit windows and dialogs. Enter without Ctrl: a
// focused button (not a tick box) is pressed, any other field passes the
// focus on to the next field or button. Ctrl+Enter runs confirm when one is
// given. True when the key was handled.
bool HandleEnterKey(QKeyEvent* key, const std::function<void()>& confirm = {});

// The focus moves from w to the next enabled, visible widget that takes the
// focus by Tab.
void FocusNextField(QWidget* w);

// The same rule as an event filter on the fields of a window whose own key
// handling is left as it is.
class EnterMovesFocus : public QObject {
public:
    explicit EnterMovesFocus(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the filter on every edit field and tick box of the window.
void InstallEnterNavigation(QWidget* window);

// Enter (without Ctrl) in the field runs action instead of moving on: the
// last field of a window that confirms it. Install it after the navigation.
void RunOnEnter(QWidget* field, std::function<void()> action);
