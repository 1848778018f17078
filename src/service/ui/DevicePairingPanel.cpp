/*
 * A panel that makes one-time pairing codes and lists paired devices. The upper box picks the
 * device kind, and "Új párosító kód" asks NewPairingCode for a code, shown as text, address,
 * expiry time and QR image. The station comes from the station_ callback at click time. The lower
 * table is refilled by reload from ListDevices and LoadStations. Revoking the selected row asks
 * for confirmation, calls RevokeDevice and reloads. clearCode empties the four code displays and
 * runs when the kind changes.
 */
#include "service/ui/DevicePairingPanel.h"
#include "core/ui/LiveText.h"

#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "print/QrCode.h"
#include "service/Devices.h"
#include "service/KitchenFlow.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

DevicePairingPanel::DevicePairingPanel(AppContext& app, std::function<int()> station,
                                       QWidget* parent)
    : QWidget(parent), app_(app), station_(std::move(station)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* pairing = new QGroupBox(QStringLiteral("Eszköz párosítása"), this);
    auto* pairingLayout = new QHBoxLayout(pairing);
    auto* texts = new QVBoxLayout;
    kind_ = new QComboBox(pairing);
    kind_->setObjectName(QStringLiteral("parositasFajta"));
    // The item data is the kind key that newCode compares with kDeviceWaiter.
    kind_->addItem(QStringLiteral("Konyhai kijelző (a kiválasztott állomás)"), kDeviceKitchen);
    kind_->addItem(QStringLiteral("Pincér eszköz (telefon, tablet)"), kDeviceWaiter);
    auto* kindLabel = new QLabel(QStringLiteral("&Fajta:"), pairing);
    kindLabel->setBuddy(kind_);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(kindLabel);
    kindRow->addWidget(kind_, 1);
    auto* make = new QPushButton(QStringLiteral("Új párosító kód"), pairing);
    make->setObjectName(QStringLiteral("aUjParositoKod"));
    code_ = new QLabel(pairing);
    MarkLiveText(code_);
    code_->setObjectName(QStringLiteral("parositoKod"));
    QFont big = code_->font();
    // The code is shown at twice the label's point size and bold.
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    code_->setFont(big);
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    url_ = new QLabel(pairing);
    MarkLiveText(url_);
    url_->setObjectName(QStringLiteral("parositoCim"));
    url_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    url_->setWordWrap(true);
    expiry_ = new QLabel(pairing);
    MarkLiveText(expiry_);
    texts->addLayout(kindRow);
    texts->addWidget(make);
    texts->addWidget(code_);
    texts->addWidget(url_);
    texts->addWidget(expiry_);
    texts->addStretch();
    qr_ = new QLabel(pairing);
    qr_->setObjectName(QStringLiteral("parositoQr"));
    // A fixed 180 by 180 label with scaled contents stretches the QR image to that size whatever
    // the image's own size.
    qr_->setFixedSize(180, 180);
    qr_->setScaledContents(true);
    pairingLayout->addLayout(texts, 1);
    pairingLayout->addWidget(qr_);
    layout->addWidget(pairing);

    auto* list = new QGroupBox(QStringLiteral("Párosított eszközök"), this);
    auto* listLayout = new QVBoxLayout(list);
    devices_ = new QTableWidget(0, 5, list);
    devices_->setObjectName(QStringLiteral("eszkozok"));
    devices_->setHorizontalHeaderLabels({QStringLiteral("Név"), QStringLiteral("Fajta"),
                                         QStringLiteral("Párosítva"), QStringLiteral("Utoljára"),
                                         QStringLiteral("Állapot")});
    devices_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    devices_->setSelectionBehavior(QAbstractItemView::SelectRows);
    devices_->setSelectionMode(QAbstractItemView::SingleSelection);
    devices_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    devices_->verticalHeader()->hide();
    revoke_ = new QPushButton(QStringLiteral("Visszavonás"), list);
    revoke_->setObjectName(QStringLiteral("aEszkozVisszavon"));
    listLayout->addWidget(devices_);
    listLayout->addWidget(revoke_, 0, Qt::AlignRight);
    layout->addWidget(list, 1);

    connect(make, &QPushButton::clicked, this, &DevicePairingPanel::newCode);
    // A code made for the other kind no longer matches the combo box, so it is cleared.
    connect(kind_, &QComboBox::currentIndexChanged, this, &DevicePairingPanel::clearCode);
    connect(revoke_, &QPushButton::clicked, this, &DevicePairingPanel::revokeSelected);
    reload();
}

void DevicePairingPanel::reload() {
    std::vector<PairedDevice> devices;
    // Each load reports its own failure and leaves its vector empty; the table is still filled
    // with what did load, with blank station names when the stations failed.
    try {
        devices = ListDevices(app_.db);
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    }
    std::vector<KitchenStation> stations;
    try {
        stations = LoadStations(app_.db);
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    }
    // A station id not in the list gives an empty name, so the cell reads "Konyha: ".
    auto stationName = [&stations](int id) {
        for (const KitchenStation& s : stations)
            if (s.id == id)
                return s.name;
        return QString();
    };
    const QString stamp = QStringLiteral("yyyy.MM.dd hh:mm");
    devices_->setRowCount(int(devices.size()));
    for (int r = 0; r < int(devices.size()); ++r) {
        const PairedDevice& d = devices[size_t(r)];
        const QString kind = d.kind == kDeviceKitchen
                                 ? QStringLiteral("Konyha: %1").arg(stationName(d.stationId))
                                 : QStringLiteral("Pincér");
        const QStringList cells = {d.name, kind, d.created.toString(stamp),
                                   d.lastSeen.isValid() ? d.lastSeen.toString(stamp) : QString(),
                                   d.revoked ? QStringLiteral("Visszavonva")
                                             : QStringLiteral("Aktív")};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Every cell of the row carries the device id, so whichever selected item comes first
            // in revokeSelected yields it.
            item->setData(Qt::UserRole, d.id);
            if (d.revoked)
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            devices_->setItem(r, c, item);
        }
    }
    devices_->resizeColumnsToContents();
}

void DevicePairingPanel::clearCode() {
    code_->clear();
    url_->clear();
    expiry_->clear();
    qr_->clear();
}

void DevicePairingPanel::newCode() {
    const bool waiter = kind_->currentData().toString() == kDeviceWaiter;
    // A waiter device needs no station. A kitchen display takes the station from the callback; a
    // missing callback counts as 0, and 0 or less stops with a warning.
    const int station = waiter ? 0 : (station_ ? station_() : 0);
    if (!waiter && station <= 0) {
        app_.ui.WarningBox(QStringLiteral("Előbb válassza ki vagy mentse el az állomást."));
        return;
    }
    try {
        const PairingCode code =
            NewPairingCode(app_, waiter ? kDeviceWaiter : kDeviceKitchen, station);
        code_->setText(code.code);
        url_->setText(code.url);
        expiry_->setText(QStringLiteral("Egyszer használható, %1-ig érvényes.")
                             .arg(code.expires.toString(QStringLiteral("hh:mm"))));
        // The QR image encodes the address shown above it.
        qr_->setPixmap(QPixmap::fromImage(QrCodeImage(code.url, 6)));
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    }
}

void DevicePairingPanel::revokeSelected() {
    // Row selection with single selection means all selected items come from one row.
    const QList<QTableWidgetItem*> chosen = devices_->selectedItems();
    if (chosen.isEmpty()) {
        app_.ui.WarningBox(QStringLiteral("Válassza ki a visszavonandó eszközt."));
        return;
    }
    const int id = chosen.first()->data(Qt::UserRole).toInt();
    // The name for the question is read from column 0 of the selected row.
    const QString name = devices_->item(chosen.first()->row(), 0)->text();
    if (!app_.ui.ConfirmBoxDefaultNo(
            QStringLiteral("Visszavonja a(z) „%1” eszköz párosítását? Az eszköz azonnal "
                           "leválik, és csak új párosítással csatlakozhat újra.")
                .arg(name)))
        return;
    try {
        RevokeDevice(app_, id);
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    }
    // The table is reloaded even when revoking failed, so it shows what the database holds.
    reload();
}
