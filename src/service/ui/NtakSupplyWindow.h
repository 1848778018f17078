#pragma once

struct AppContext;
class QLabel;
class QWidget;
class Tfrm_Main;

// "NTAK adatszolgáltatás": how many messages are in each state, the list of
// the outbox with each message's answer and errors, and for the chosen one
// "Újraküldés" and "Mentés fájlba" (service/NtakMonitor.h does both).
void OpenNtakSupply(AppContext& app, QWidget* parent = nullptr);

// The NTAK mark of the till's status bar: a red note beside the panels when
// a message was refused or cannot be sent, or waits longer than the
// settings allow; hidden otherwise. It is read again every minute.
QLabel* InstallNtakStatusMark(Tfrm_Main& window, AppContext& app);
