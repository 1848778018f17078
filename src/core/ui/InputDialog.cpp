/*
 * Builds the shared frame of small modal input dialogs and two field helpers. The constructor sets
 * the name, title, modality, focus style sheet and font; a subclass adds its layout, fields from
 * numberField and buttons from makeButtons, and overrides tryAccept, which can end in
 * acceptUnless. On the first show the layout gets a minimum width from the caption and becomes
 * fixed-size, and the stored place is restored; done() stores the place however the dialog ends.
 * keyPressEvent applies the shared Enter rule.
 */
#include "core/ui/InputDialog.h"
#include "core/ui/EnterNavigation.h"
#include "core/ui/FocusColour.h"
#include "core/ui/LiveText.h"

#include "core/AppContext.h"
#include "core/Format.h"
#include "core/ui/QtDialogs.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace {

class TypedCharFilter : public QObject {
public:
    TypedCharFilter(QObject* parent, const QString& allowed) : QObject(parent), allowed_(allowed) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // Text that is empty or starts with a non-printing character passes, so Ctrl+V and other
        // shortcuts still work.
        if (t.isEmpty() || !t.at(0).isPrint())
            return false; // control keys, Backspace, Enter, Esc ...
        // One character outside the list swallows the whole key press: with "0123456789," allowed,
        // typing "a" does nothing.
        for (QChar c : t)
            if (!allowed_.contains(c))
                return true;
        return false;
    }

private:
    QString allowed_;
};

} // namespace

void AllowTypedChars(QWidget* edit, const QString& allowed) {
    edit->installEventFilter(new TypedCharFilter(edit, allowed));
}

void SetMaskCharacter(QLineEdit* edit, QChar mask) {
    // The style sheet property takes the character's code number, hence unicode().
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(mask.unicode()));
    edit->setEchoMode(QLineEdit::Password);
    // The line edit reads its mask character on a style change only; the one
    // its own style sheet brings does not reach it otherwise.
    edit->ensurePolished();
    QEvent change(QEvent::StyleChange);
    QApplication::sendEvent(edit, &change);
}

InputDialog::InputDialog(QtDialogs& ui, const QString& section, const QString& caption)
    : QDialog(ui.parentWindow()), ui_(ui) {
    setObjectName(section);
    setWindowTitle(caption);
    // The callers give the title: it is not a text of the dialog.
    MarkLiveText(this);
    setModal(true);
    // The fixed-size hint gives a frame without resize handles on Windows.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setStyleSheet(FocusStyleSheet());
    // Without an application context the default font stays.
    if (const AppContext* app = ui.context())
        ApplyFontSize(*app, this);
}

QLineEdit* InputDialog::numberField(const QString& name, double value, const QString& allowed,
                                    QWidget* promptLabel) {
    auto* edit = new QLineEdit(FormatGeneral(value), this);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMinimumWidth(260);
    // Only a QLabel can have a buddy; with any other widget or null this step is skipped.
    if (auto* label = qobject_cast<QLabel*>(promptLabel))
        label->setBuddy(edit);
    AllowTypedChars(edit, allowed);
    return edit;
}

void InputDialog::acceptUnless(const QString& problem, QLineEdit* field) {
    if (problem.isEmpty()) {
        accept();
        return;
    }
    // The dialog stays open; the selected text is replaced by the next typing.
    ui_.ErrorBox(problem);
    field->setFocus();
    field->selectAll();
}

QWidget* InputDialog::makeButtons(bool okIsDefault) {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(1);
    okButton_ = new QPushButton(QStringLiteral("OK"), row);
    okButton_->setObjectName(QStringLiteral("btnOk"));
    cancelButton_ = new QPushButton(QStringLiteral("Mégsem"), row);
    cancelButton_->setObjectName(QStringLiteral("btnMegsem"));
    for (QPushButton* b : {okButton_, cancelButton_}) {
        // Without auto-default, a focused button does not become the default one, so Enter reaches
        // only the button set by okIsDefault.
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
        h->addWidget(b);
    }
    okButton_->setDefault(okIsDefault);
    // OK goes through tryAccept, not accept(), so a subclass can check the values first.
    connect(okButton_, &QPushButton::clicked, this, [this] { tryAccept(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

void InputDialog::showEvent(QShowEvent* e) {
    // Runs on the first show only; each later show would add another spacer and restore the place
    // again.
    if (!placed_) {
        placed_ = true;
        if (QLayout* l = layout()) {
            // Wide enough for the caption, so that the title bar does not cut it;
            // the title's buttons take about as much again as a short word.
            l->addItem(new QSpacerItem(fontMetrics().horizontalAdvance(windowTitle()) + 120, 0,
                                       QSizePolicy::Minimum, QSizePolicy::Minimum));
            l->setSizeConstraint(QLayout::SetFixedSize);
        }
        adjustSize();
        // The place is restored only when a settings file is known.
        if (const AppContext* app = ui_.context(); app && !app->paths.settingsFile.isEmpty())
            RestoreWindowPos(this, app->paths.settingsFile, objectName());
    }
    QDialog::showEvent(e);
}

void InputDialog::done(int r) {
    // Runs for OK, "Mégsem" and Esc alike, since reject() also ends in done().
    ui_.storePlace(objectName(), FramePlace(this));
    QDialog::done(r);
}

void InputDialog::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Enter on a focused button presses that button, not the default one.
    if (enter && !(e->modifiers() & Qt::ControlModifier) &&
        qobject_cast<QPushButton*>(focusWidget()) && HandleEnterKey(e))
        return;
    // When off, or for any key but Enter, QDialog handles the key: Enter presses the default
    // button, Esc cancels.
    if (enterMovesFocus_ && HandleEnterKey(e, [this] { tryAccept(); }))
        return;
    QDialog::keyPressEvent(e);
}
