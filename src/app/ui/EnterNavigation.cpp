/*
 * Turns Enter into Tab for the edit-type fields of a window. One filter, owned by the window, is
 * installed on each such field and moves the focus along the focus chain.
 */
#include "app/ui/EnterNavigation.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

EnterMovesFocus::EnterMovesFocus(QWidget* window) : QObject(window), window_(window) {}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & Qt::ControlModifier))
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    QWidget* next = w->nextInFocusChain();
    // Skips widgets that take no Tab focus or are disabled or hidden; coming back to w means there
    // is nowhere to go.
    while (next && next != w &&
           (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() || !next->isVisible()))
        next = next->nextInFocusChain();
    if (next && next != w)
        next->setFocus(Qt::TabFocusReason);
    // The key is swallowed even when the focus could not move, so Enter from these fields never
    // reaches the default button.
    return true;
}

void InstallEnterNavigation(QWidget* window) {
    auto* filter = new EnterMovesFocus(window);
    // Only children that exist now get the filter, so call this after the window's fields are
    // built.
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(filter);
    }
}
