#pragma once

struct AppContext;
class QWidget;

// "NTAK beállítások": the store's data supply settings (on/off, tax and
// registration number, the software's id and version, certificate and key
// files, base address, 0% VAT as exempt, credit as which payment method).
// "OK" saves them through SaveNtakSettings; a refusal keeps the window open.
// True when saved.
bool OpenNtakSettings(AppContext& app, QWidget* parent = nullptr);
