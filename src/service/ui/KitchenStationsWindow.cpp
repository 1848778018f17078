/*
 * A dialog that edits kitchen stations, with the station list on the left and the form with any
 * added panels on the right. editingId_ holds the key of the station in the form, 0 while a new
 * one is typed. showStation fills the form from a list row, newStation fills it with defaults,
 * save and remove write to the database and then reload the list. stationChosen is emitted
 * whenever the form's station changes, which RunKitchenStations uses to clear the pairing panel's
 * code.
 */
#include "service/ui/KitchenStationsWindow.h"

#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "service/ui/DevicePairingPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kNameWidth = 30;
constexpr int kMaxMinutes = 999;

QString StationText(const KitchenStation& s) {
    QStringList printers;
    for (int n : s.printers)
        printers << QString::number(n);
    // A station "Pult" on printers 1 and 3 with paper gives "Pult  (1, 3. nyomtató, papír is)".
    return QStringLiteral("%1  (%2. nyomtató%3)")
        .arg(s.name, printers.join(QStringLiteral(", ")),
             s.paper ? QStringLiteral(", papír is") : QString());
}

QPushButton* Button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // Keeps each button from becoming the default when focused, so Enter in a field does not press
    // the last focused button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

KitchenStationsWindow::KitchenStationsWindow(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app) {
    setWindowTitle(QStringLiteral("Konyhai kijelzők"));
    setObjectName(QStringLiteral("KitchenStationsWindow"));
    resize(720, 420);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("stationList"));
    list_->setMinimumWidth(260);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("stationName"));
    name_->setMaxLength(kNameWidth);
    auto* printerRow = new QHBoxLayout;
    // Checkbox i stands for printer number i + 1.
    for (int i = 0; i < 4; ++i) {
        printers_[i] = new QCheckBox(QStringLiteral("%1.").arg(i + 1), this);
        printers_[i]->setObjectName(QStringLiteral("printer%1").arg(i + 1));
        printerRow->addWidget(printers_[i]);
    }
    printerRow->addStretch();
    paper_ = new QCheckBox(QStringLiteral("Papír blokk is készül"), this);
    paper_->setObjectName(QStringLiteral("stationPaper"));
    late_ = new QSpinBox(this);
    // Both limits run from 1 to 999 minutes.
    late_->setRange(1, kMaxMinutes);
    late_->setSuffix(QStringLiteral(" perc"));
    veryLate_ = new QSpinBox(this);
    veryLate_->setRange(1, kMaxMinutes);
    veryLate_->setSuffix(QStringLiteral(" perc"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Név:"), name_);
    form->addRow(QStringLiteral("Nyomtatók:"), printerRow);
    form->addRow(QString(), paper_);
    form->addRow(QStringLiteral("&Késő:"), late_);
    form->addRow(QStringLiteral("Nagyon k&éső:"), veryLate_);

    auto* newButton = Button(QStringLiteral("Ú&j"), this);
    saveButton_ = Button(QStringLiteral("&Mentés"), this);
    deleteButton_ = Button(QStringLiteral("&Törlés"), this);
    auto* closeButton = Button(QStringLiteral("&Bezár"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(saveButton_);
    buttons->addWidget(deleteButton_);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    panels_ = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addLayout(panels_);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(list_);
    top->addLayout(right, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top, 1);
    root->addLayout(buttons);

    connect(list_, &QListWidget::currentRowChanged, this, &KitchenStationsWindow::showStation);
    connect(newButton, &QPushButton::clicked, this, &KitchenStationsWindow::newStation);
    connect(saveButton_, &QPushButton::clicked, this, &KitchenStationsWindow::save);
    connect(deleteButton_, &QPushButton::clicked, this, &KitchenStationsWindow::remove);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // With no stations saved, the form opens ready for a new one.
    reload(0);
    if (stations_.empty())
        newStation();
}

int KitchenStationsWindow::currentStationId() const {
    // 0 while a new, unsaved station is in the form.
    return editingId_;
}

void KitchenStationsWindow::addPanel(QWidget* panel) {
    panels_->addWidget(panel);
}

void KitchenStationsWindow::reload(int selectId) {
    try {
        // On a database error the list is shown empty after the message.
        stations_ = LoadStations(app_.db);
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
        stations_.clear();
    }
    // Signals are blocked so clearing and refilling the list do not call showStation for each
    // change; it is called once below instead.
    const QSignalBlocker block(list_);
    list_->clear();
    // A selectId that matches no station leaves the first row selected.
    int select = stations_.empty() ? -1 : 0;
    for (size_t i = 0; i < stations_.size(); ++i) {
        list_->addItem(StationText(stations_[i]));
        if (stations_[i].id == selectId)
            select = int(i);
    }
    list_->setCurrentRow(select);
    showStation(select);
}

void KitchenStationsWindow::showStation(int row) {
    // A row outside the list, such as -1 when there are no stations, only disables Delete; the
    // form and editingId_ keep their values.
    if (row < 0 || row >= int(stations_.size())) {
        deleteButton_->setEnabled(false);
        return;
    }
    const KitchenStation& s = stations_[size_t(row)];
    editingId_ = s.id;
    name_->setText(s.name);
    for (int i = 0; i < 4; ++i)
        printers_[i]->setChecked(s.printers.contains(i + 1));
    paper_->setChecked(s.paper);
    late_->setValue(s.lateMinutes);
    veryLate_->setValue(s.veryLateMinutes);
    deleteButton_->setEnabled(true);
    emit stationChosen(s.id);
}

void KitchenStationsWindow::newStation() {
    // A default KitchenStation supplies the paper and minute defaults; printer 1 starts checked.
    const KitchenStation fresh;
    editingId_ = 0;
    {
        // Blocked so clearing the selection does not call showStation(-1).
        const QSignalBlocker block(list_);
        list_->setCurrentRow(-1);
    }
    name_->clear();
    for (int i = 0; i < 4; ++i)
        printers_[i]->setChecked(i == 0);
    paper_->setChecked(fresh.paper);
    late_->setValue(fresh.lateMinutes);
    veryLate_->setValue(fresh.veryLateMinutes);
    deleteButton_->setEnabled(false);
    name_->setFocus();
    emit stationChosen(0);
}

KitchenStation KitchenStationsWindow::typed() const {
    KitchenStation s;
    // The id is editingId_, so 0 asks SaveStation for a new station.
    s.id = editingId_;
    s.name = name_->text();
    for (int i = 0; i < 4; ++i)
        if (printers_[i]->isChecked())
            s.printers << i + 1;
    s.paper = paper_->isChecked();
    s.lateMinutes = late_->value();
    s.veryLateMinutes = veryLate_->value();
    return s;
}

void KitchenStationsWindow::save() {
    try {
        // On a refused save the form keeps what was typed for correction. On success the list is
        // reloaded with the saved station selected by the id SaveStation returns.
        const KitchenResult r = SaveStation(app_, typed());
        if (!r.ok) {
            app_.ui.ErrorBox(r.message);
            name_->setFocus();
            return;
        }
        reload(r.id);
        list_->setFocus();
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    }
}

void KitchenStationsWindow::remove() {
    // An unsaved station has nothing to delete.
    if (editingId_ == 0)
        return;
    if (!app_.ui.ConfirmBoxDefaultNo(
            QStringLiteral("Valóban törli a(z) „%1” kijelzőt?").arg(name_->text())))
        return;
    try {
        const KitchenResult r = DeleteStation(app_, editingId_);
        if (!r.ok)
            app_.ui.ErrorBox(r.message);
        // The list is reloaded even when the delete was refused, and an emptied list leaves the
        // form ready for a new station.
        reload(0);
        if (stations_.empty())
            newStation();
    } catch (const DbError& e) {
        app_.ui.ErrorBox(e.message());
    }
}

void RunKitchenStations(AppContext& app, QWidget* parent) {
    // The pairing panel is a child of the window, so it is destroyed with it, and its callback's
    // reference to the window stays valid for the panel's whole life.
    KitchenStationsWindow w(app, parent);
    // Screens are paired with the chosen station.
    auto* pairing = new DevicePairingPanel(
        app, [&w] { return w.currentStationId(); }, &w);
    QObject::connect(&w, &KitchenStationsWindow::stationChosen, pairing,
                     &DevicePairingPanel::clearCode);
    w.addPanel(pairing);
    w.exec();
}
