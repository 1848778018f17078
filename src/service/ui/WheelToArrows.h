#pragma once

#include <QObject>

// Application-wide: a mouse-wheel turn reaches the focused control as a Down
// arrow (towards the user) or Up arrow key press, as on the touch tills.
class WheelToArrows : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
