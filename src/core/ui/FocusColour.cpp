/*
 * Shows the focus colour in two ways: a per-widget filter that swaps the widget's palette on focus
 * changes, and a style sheet rule for whole windows.
 */
#include "core/ui/FocusColour.h"

#include "core/ui/GridLook.h"

#include <QEvent>
#include <QWidget>

namespace {

class FocusColourFilter : public QObject {
public:
    // The palette is taken once, at installation; a palette set on the field later is overwritten
    // at its next focus change.
    explicit FocusColourFilter(QWidget* field) : QObject(field), normal_(field->palette()) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::FocusIn) {
            QPalette p = normal_;
            // Both roles are set so that the colour shows whether the widget paints its face with
            // Base or with Button.
            p.setColor(QPalette::Base, FocusColour());
            p.setColor(QPalette::Button, FocusColour());
            w->setPalette(p);
        } else if (event->type() == QEvent::FocusOut) {
            w->setPalette(normal_);
        }
        // The event is never consumed, so the field handles the focus as usual.
        return false;
    }

private:
    QPalette normal_;
};

} // namespace

void InstallFocusColour(QWidget* field) {
    field->installEventFilter(new FocusColourFilter(field));
}

QString FocusStyleSheet() {
    // A read-only text (a preview, a log) is no edit field: with the colour
    // it would look all selected.
    return QStringLiteral("QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus, "
                          "QPlainTextEdit:focus:!read-only, QTextEdit:focus:!read-only "
                          "{ background-color: %1; }")
        .arg(FocusColour().name());
}
