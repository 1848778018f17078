#pragma once

#include "app/DbSettings.h"
#include "app/OwnerData.h"
#include "core/Settings.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
struct AppContext;

// "Beállítások": the workstation settings, the shared beallit row and the
// owner's data. Any tab's OK copies every control; Mégsem or Esc with changes
// asks "Mentés", "Elvetés" or "Mégsem" like the edit windows.
class Tfrm_Beallit : public QDialog {
    Q_OBJECT
public:
    Tfrm_Beallit(AppContext& app, QWidget* parent = nullptr);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QWidget* buildGeneralTab();
    QWidget* buildPasswordTab();
    QWidget* buildPrintTab();
    QWidget* buildBarcodeTab();
    QWidget* buildOwnerTab();
    QWidget* buttonRow(QWidget* tab);
    void fill();
    void showItem(QLineEdit* field, int item);
    void chooseItem(int& item, QLineEdit* field);
    void browseFolder();
    // Checks the number fields and copies every control; false keeps the window open.
    bool tryAccept();
    // Every control's value, to tell whether anything was changed.
    QStringList controlValues() const;

    AppContext& app_;
    TBeall shown_; // the settings as the window opened them
    WaiterDeviceSettings waiterShown_;
    int kedvsor_ = 0;
    int szervsor_ = 0;
    QStringList opened_;

    QLineEdit* udvozlet1_;
    QLineEdit* udvozlet2_;
    QCheckBox* teljesKep_;
    QLineEdit* utvonal_;
    QLineEdit* afaKulcs_;
    QLineEdit* muszakDb_;
    QLineEdit* kisAdagAr_;
    QLineEdit* maxMennyiseg_;
    QLineEdit* kedvSor_;
    QLineEdit* szervSor_;
    QCheckBox* pincerKerdez_;
    QCheckBox* vanAdossag_;
    QCheckBox* vanValuta_;
    QCheckBox* mutatAfa_;
    QCheckBox* pincerNyom_;
    QCheckBox* kapottOsszeg_;
    QCheckBox* vakSzamolas_;
    QCheckBox* pinPincer_;
    QCheckBox* kedvNevhez_;
    QCheckBox* pincerBuksza_;
    QCheckBox* vanKerdes_;
    QCheckBox* pincerFizet_;
    QLineEdit* pincerUres_;

    QLineEdit* stornoJelszo_;
    QLineEdit* szervizJelszo_;
    QCheckBox* stornoJelszoTorol_;
    QCheckBox* szervizJelszoTorol_;
    QCheckBox* vanSzervizJelszo_;

    QCheckBox* keskenyBlokk_;
    QCheckBox* elobbNyomkep_;
    QCheckBox* csilivili_;
    QCheckBox* figyelmeztetes_;

    QCheckBox* barcodeEnabled_;
    QLineEdit* barcodePrefix_;
    QComboBox* barcodeFont_;
    QLineEdit* barcodeFontSize_;

    QLineEdit* owner_[9];
};

// The "Beállítások" action: refuses without the administrator right; after
// the window closes (either way) reloads the shared settings. Saved settings
// apply at once; a restart is asked for by name only for those that need one
// (SettingsNeedingRestart). The caller then applies ActionsFor(app.beall) to
// its actions.
void OpenSettingsWindow(AppContext& app, QWidget* parent);
