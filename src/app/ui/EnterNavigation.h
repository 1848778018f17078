#pragma once

#include <QObject>

class QWidget;

// Enter (without Ctrl) in an edit field or a tick box of the window moves the
// focus to the next field or button instead of pressing the default button;
// Enter on a button presses that button.
class EnterMovesFocus : public QObject {
public:
    explicit EnterMovesFocus(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};

// Installs the filter on every edit field and tick box of the window.
void InstallEnterNavigation(QWidget* window);
