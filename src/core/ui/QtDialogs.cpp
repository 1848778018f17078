/*
 * Implements the application's dialog calls with Qt widgets: message boxes, the save-changes
 * question, input forms for numbers, text, dates, periods, shifts and choices, a font picker, and
 * stored window positions. Each box or form is parented to the window parentWindow() finds and is
 * run modally. The Ask and Choose methods take the caller's values as the starting point and write
 * results back only when the form is accepted. Window positions can be held in a list and later
 * written or dropped together by releasePlaces().
 */
#include "core/ui/QtDialogs.h"

#include "core/WindowPlaces.h"

#include "core/AppContext.h"
#include "core/ui/Tfrm_Datumbe.h"
#include "core/ui/Tfrm_Idoszak.h"
#include "core/ui/Tfrm_Inp.h"
#include "core/ui/Tfrm_Inp2.h"
#include "core/ui/Tfrm_InpStr.h"
#include "core/ui/Tfrm_InpSzamSzoveg.h"
#include "core/ui/Tfrm_Kapott.h"
#include "core/ui/Tfrm_Muszak.h"
#include "core/ui/Tfrm_Radio.h"

#include <QApplication>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

// The active modal window comes first, then the active window, then owner_, so a box opened from
// inside a dialog stays above it.
QWidget* QtDialogs::parentWindow() const {
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    return owner_;
}

namespace {

// A message box over the current window; the window that was active before
// gets the focus back afterwards.
int showBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
            bool yesNo, bool defaultNo = false) {
    // The window that was active is remembered so it can be activated and raised again once the
    // box closes.
    QWidget* before = QApplication::activeWindow();
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    if (yesNo) {
        // Igen and Nem replace the standard buttons. Nem is the escape button, and with defaultNo
        // it is also what Enter presses.
        box.addButton(QStringLiteral("Igen"), QMessageBox::YesRole)->setObjectName("btnIgen");
        QPushButton* no = box.addButton(QStringLiteral("Nem"), QMessageBox::NoRole);
        no->setObjectName(QStringLiteral("btnNem"));
        box.setEscapeButton(no);
        if (defaultNo)
            box.setDefaultButton(no);
    } else {
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    }
    box.exec();
    // Only the Yes-role button gives 1; Nem, OK and Escape all give 0.
    const int result = box.buttonRole(box.clickedButton()) == QMessageBox::YesRole ? 1 : 0;
    if (before) {
        before->activateWindow();
        before->raise();
    }
    return result;
}

} // namespace

void QtDialogs::ErrorBox(const QString& text) {
    showBox(parentWindow(), QMessageBox::Critical, QStringLiteral("Hiba"), text, false);
}

void QtDialogs::WarningBox(const QString& text) {
    showBox(parentWindow(), QMessageBox::Warning, QStringLiteral("Figyelmeztetés"), text, false);
}

void QtDialogs::InfoBox(const QString& text) {
    showBox(parentWindow(), QMessageBox::Information, QStringLiteral("Üzenet"), text, false);
}

bool QtDialogs::ConfirmBox(const QString& text, const QString& caption) {
    return showBox(parentWindow(), QMessageBox::Question, caption, text, true) == 1;
}

bool QtDialogs::ConfirmBoxDefaultNo(const QString& text, const QString& caption) {
    return showBox(parentWindow(), QMessageBox::Question, caption, text, true, true) == 1;
}

Dialogs::SaveChoice QtDialogs::AskSaveChanges(const QString& text) {
    QWidget* before = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Megerősítés"), text,
                    QMessageBox::NoButton, parentWindow());
    QPushButton* save = box.addButton(QStringLiteral("Mentés"), QMessageBox::AcceptRole);
    save->setObjectName(QStringLiteral("btnMentes"));
    QPushButton* discard = box.addButton(QStringLiteral("Elvetés"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("btnElvetes"));
    QPushButton* cancel = box.addButton(QStringLiteral("Mégsem"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnMegsem"));
    // Cancel is both the default and the escape button, so Enter or Escape neither saves nor
    // discards. Any close other than the two buttons returns Cancel.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (before) {
        before->activateWindow();
        before->raise();
    }
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    if (box.clickedButton() == discard)
        return SaveChoice::Discard;
    return SaveChoice::Cancel;
}

bool QtDialogs::AskNumber(const QString& caption, const QString& prompt, double& value) {
    // The form opens with the caller's value. value is written only on accept, so a cancel leaves
    // it unchanged; the other Ask methods below follow the same rule.
    Tfrm_Inp d(*this, caption, prompt, value);
    if (d.exec() != QDialog::Accepted)
        return false;
    value = d.value();
    return true;
}

bool QtDialogs::AskText(const QString& caption, const QString& prompt, QString& text, QChar mask,
                        bool keepCase) {
    Tfrm_InpStr d(*this, caption, prompt, text, mask, keepCase);
    if (d.exec() != QDialog::Accepted)
        return false;
    text = d.text();
    return true;
}

bool QtDialogs::AskAmountAndText(const QString& caption, const QString& numberPrompt, double& value,
                                 const QString& textPrompt, QString& text) {
    Tfrm_InpSzamSzoveg d(*this, caption, numberPrompt, value, textPrompt, text);
    if (d.exec() != QDialog::Accepted)
        return false;
    value = d.value();
    text = d.text();
    return true;
}

bool QtDialogs::AskQuantityAndRemark(const QString& caption, const QString& prompt,
                                     double& quantity, QString& remark) {
    Tfrm_Inp2 d(*this, caption, prompt, quantity, remark);
    if (d.exec() != QDialog::Accepted)
        return false;
    quantity = d.quantity();
    remark = d.remark();
    return true;
}

bool QtDialogs::AskReceivedAmount(double due, double& received) {
    Tfrm_Kapott d(*this, due, received);
    if (d.exec() != QDialog::Accepted)
        return false;
    received = d.received();
    return true;
}

int QtDialogs::ChooseFromList(int initialIndex, const QStringList& items, const QString& caption) {
    // A cancelled choice returns -1; otherwise the form's chosen index is returned.
    Tfrm_Radio d(*this, caption, items, initialIndex);
    if (d.exec() != QDialog::Accepted)
        return -1;
    return d.chosen();
}

bool QtDialogs::AskDayAndShift(QDate& day, int& shift) {
    // Without an app context, one shift per day is assumed.
    Tfrm_Muszak d(*this, day, shift, app_ ? app_->beall.muszakdb : 1);
    if (d.exec() != QDialog::Accepted)
        return false;
    day = d.day();
    shift = d.shift();
    return true;
}

bool QtDialogs::AskPeriod(QDate& from, QDate& to, const QString& caption) {
    // Today's date comes from the application clock, or from the system date when there is no app
    // context.
    Tfrm_Idoszak d(*this, caption, from, to, app_ ? app_->clock.today() : QDate::currentDate());
    if (d.exec() != QDialog::Accepted)
        return false;
    from = d.from();
    to = d.to();
    return true;
}

bool QtDialogs::AskDate(QDate& date, const QString& caption) {
    Tfrm_Datumbe d(*this, caption, date);
    if (d.exec() != QDialog::Accepted)
        return false;
    date = d.date();
    return true;
}

bool QtDialogs::ChooseFont(QString& family, int& pointSize) {
    QFont initial(family);
    // A size of 0 or less leaves the family's default size.
    if (pointSize > 0)
        initial.setPointSize(pointSize);
    bool ok = false;
    const QFont chosen =
        QFontDialog::getFont(&ok, initial, parentWindow(), QStringLiteral("Betűtípus"));
    if (!ok)
        return false;
    family = chosen.family();
    // A chosen font with no point size (pointSize() gives -1, as for pixel-sized fonts) keeps the
    // caller's earlier size.
    pointSize = chosen.pointSize() > 0 ? chosen.pointSize() : pointSize;
    return true;
}

void QtDialogs::storePlace(const QString& section, const QPoint& pos) {
    // While positions are held, each one is queued. Otherwise it is written to the settings file,
    // or dropped when there is no app context or no settings file.
    if (holding_) {
        heldPlaces_.emplace_back(section, pos);
        return;
    }
    if (app_ && !app_->paths.settingsFile.isEmpty())
        SaveWindowPos(app_->paths.settingsFile, section, pos.x(), pos.y());
}

void QtDialogs::releasePlaces(bool write) {
    // holding_ is cleared first, so the replayed storePlace() calls write instead of queuing
    // again. The swap leaves heldPlaces_ empty, and with write false the held positions are simply
    // dropped.
    holding_ = false;
    std::vector<std::pair<QString, QPoint>> held;
    held.swap(heldPlaces_);
    if (write) {
        for (const auto& [section, pos] : held)
            storePlace(section, pos);
    }
}
