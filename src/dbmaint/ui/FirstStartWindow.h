#pragma once

#include "dbmaint/FirstStart.h"

#include <QDialog>

class Dialogs;
class QLineEdit;
class QRadioButton;
struct AppPaths;

// "Zelmo.One – első indítás": a new empty data folder or a demo one, and its
// place. "Létrehozás" sets the folder up and closes the window; a refusal is
// shown through the dialogs and the window stays open with what was chosen.
class FirstStartWindow : public QDialog {
    Q_OBJECT
public:
    FirstStartWindow(const AppPaths& paths, Dialogs& ui, QWidget* parent = nullptr);

    FirstStartChoice choice() const;

private:
    void create();
    void browse();

    const AppPaths& paths_;
    Dialogs& ui_;
    QRadioButton* empty_;
    QRadioButton* demo_;
    QLineEdit* folder_;
};

// Called early in the till's start-up: on a workstation that was never set up
// the window asks for the data folder and creates it. False when the user
// chose to quit; true when the start-up goes on (at once when the workstation
// is set up already).
bool OfferFirstStart(AppPaths& paths, Dialogs& ui);
