#pragma once

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
struct AppContext;

// The pairing part of "Konyhai kijelzők": "Új párosító kód" shows a one-time
// code for the chosen kind of device ("Konyhai kijelző" of the chosen station,
// or "Pincér eszköz", a waiter's phone) with the address to open and its QR
// code, valid for ten minutes; below, every paired device with "Visszavonás".
class DevicePairingPanel : public QWidget {
    Q_OBJECT
public:
    // station: the key of the station chosen in the window (0: none).
    DevicePairingPanel(AppContext& app, std::function<int()> station, QWidget* parent = nullptr);

    void reload();
    // Forgets the code shown (it was made for the station chosen before).
    void clearCode();

private:
    void newCode();
    void revokeSelected();

    AppContext& app_;
    std::function<int()> station_;
    QComboBox* kind_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* url_ = nullptr;
    QLabel* qr_ = nullptr;
    QLabel* expiry_ = nullptr;
    QTableWidget* devices_ = nullptr;
    QPushButton* revoke_ = nullptr;
};
