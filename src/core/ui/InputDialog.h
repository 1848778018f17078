#pragma once

#include <QDialog>

class QtDialogs;
class QLineEdit;
class QPushButton;

// Common frame of the small input dialogs: the window's name is its settings
// section, its place is restored when shown and stored when it closes, the
// font follows the workstation's font size, a focused edit or date field is
// sky blue, and "Mégsem" or Esc cancels.
class InputDialog : public QDialog {
    Q_OBJECT
public:
    InputDialog(QtDialogs& ui, const QString& section, const QString& caption);

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    // "OK" and "Mégsem" with no auto-default; OK is the default button when
    // okIsDefault is set. Both end in accept()/reject() through tryAccept().
    QWidget* makeButtons(bool okIsDefault);
    // A number field of the dialog: the value in the general number format,
    // right-aligned, at least 260 pixels wide, only the allowed characters
    // typed, and the buddy of the prompt label.
    QLineEdit* numberField(const QString& name, double value, const QString& allowed,
                           QWidget* promptLabel);
    // Accepts the dialog when problem is empty; otherwise shows it and selects
    // the field again for another try.
    void acceptUnless(const QString& problem, QLineEdit* field);
    // Called by OK; accepts by default.
    virtual void tryAccept() { accept(); }
    // Enter moves to the next control instead of pressing the default button
    // (a focused button is pressed); Ctrl+Enter calls tryAccept().
    void setEnterMovesFocus(bool on) { enterMovesFocus_ = on; }

    QtDialogs& ui_;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;

private:
    bool enterMovesFocus_ = false;
    bool placed_ = false;
};

// Shows every character of the field as mask ("*" for passwords and PINs).
void SetMaskCharacter(QLineEdit* edit, QChar mask);

// Keeps only the listed characters (and control keys) typed into a widget.
void AllowTypedChars(QWidget* edit, const QString& allowed);
