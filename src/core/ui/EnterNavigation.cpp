/*
 * Applies the Enter rule in three forms: HandleEnterKey for a window's own key handling, the
 * EnterMovesFocus filter shared by a window's fields, and the per-field EnterRuns filter that runs
 * an action instead. None of them takes Ctrl+Enter, which stays free for confirming.
 * FocusNextField walks the focus chain, skipping the parts of the current field and widgets of
 * another window. Qt asks the filter installed last first, so a RunOnEnter filter added after the
 * navigation consumes Enter before EnterMovesFocus sees it.
 */
#include "core/ui/EnterNavigation.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

class EnterRuns : public QObject {
public:
    // The filter is a child of the field, so it is deleted with the field.
    EnterRuns(QObject* field, std::function<void()> action)
        : QObject(field), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Enter goes on to the window, which may use it to confirm.
        if (!IsEnter(key) || (key->modifiers() & Qt::ControlModifier))
            return false;
        action_();
        // Consuming the key keeps the navigation filter and the field itself from also acting on
        // it.
        return true;
    }

private:
    std::function<void()> action_;
};

} // namespace

void FocusNextField(QWidget* w) {
    if (!w)
        return;
    // A field's inner editor (of a date edit, an editable combo box) hands the
    // focus back to the field: it is part of the field, not the next one.
    const auto effective = [](QWidget* x) {
        while (x->focusProxy())
            x = x->focusProxy();
        return x;
    };
    QWidget* const from = effective(w);
    // The loop ends when the chain runs out or wraps back round to w; if no widget qualifies, the
    // focus stays where it is.
    for (QWidget* next = w->nextInFocusChain(); next && next != w;
         next = next->nextInFocusChain()) {
        QWidget* target = effective(next);
        // Skips the field itself, its inner editors and any widget of another window.
        if (target == from || from->isAncestorOf(target) || target->window() != from->window())
            continue;
        // Only widgets that Tab would reach count, so a label (no focus) or a disabled field is
        // passed over.
        if (!(target->focusPolicy() & Qt::TabFocus) || !target->isEnabled() || !target->isVisible())
            continue;
        target->setFocus(Qt::TabFocusReason);
        return;
    }
}

bool HandleEnterKey(QKeyEvent* key, const std::function<void()>& confirm) {
    if (!IsEnter(key))
        return false;
    if (key->modifiers() & Qt::ControlModifier) {
        // Without confirm, Ctrl+Enter is left to the caller's own handling.
        if (!confirm)
            return false;
        confirm();
        key->accept();
        return true;
    }
    QWidget* focused = QApplication::focusWidget();
    // A tick box is not clicked, so Enter moves on from it rather than toggling it.
    if (auto* b = qobject_cast<QAbstractButton*>(focused); b && !qobject_cast<QCheckBox*>(b))
        b->click();
    else
        FocusNextField(focused);
    key->accept();
    return true;
}

EnterMovesFocus::EnterMovesFocus(QWidget* window) : QObject(window) {}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsEnter(key) || (key->modifiers() & Qt::ControlModifier))
        return false;
    FocusNextField(qobject_cast<QWidget*>(watched));
    return true;
}

void InstallEnterNavigation(QWidget* window) {
    // One filter, owned by the window, serves all its fields.
    auto* filter = new EnterMovesFocus(window);
    // Only the children that exist now get the filter; push buttons get none, so Enter on them
    // keeps their own behaviour.
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(filter);
    }
}

void RunOnEnter(QWidget* field, std::function<void()> action) {
    field->installEventFilter(new EnterRuns(field, std::move(action)));
}
