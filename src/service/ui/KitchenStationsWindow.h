#pragma once

#include "service/KitchenFlow.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
struct AppContext;

// "Konyhai kijelzők": the owner's list of kitchen stations and the fields of
// the chosen one (name, printer numbers, paper ticket, age thresholds). Only
// shows and dispatches: the rules are the station flows.
class KitchenStationsWindow : public QDialog {
    Q_OBJECT
public:
    KitchenStationsWindow(AppContext& app, QWidget* parent = nullptr);

    // The station chosen in the list; 0 for a new one not saved yet.
    int currentStationId() const;
    // Room below the fields for panels about the chosen station.
    void addPanel(QWidget* panel);

signals:
    void stationChosen(int stationId);

private:
    void reload(int selectId);
    void showStation(int row);
    void newStation();
    void save();
    void remove();
    KitchenStation typed() const;

    AppContext& app_;
    std::vector<KitchenStation> stations_;
    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QCheckBox* printers_[4] = {};
    QCheckBox* paper_ = nullptr;
    QSpinBox* late_ = nullptr;
    QSpinBox* veryLate_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QVBoxLayout* panels_ = nullptr;
    int editingId_ = 0;
};

// Opens the window modally.
void RunKitchenStations(AppContext& app, QWidget* parent);
