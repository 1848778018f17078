#pragma once

#include <QString>
#include <QStringList>

struct AppContext;
class QWidget;

// The "Törzsadatok" menu actions of this subsystem, by action name:
// aTorzsAsztal, aTorzsPincer, aTorzsMert, aTorzsKat, aTorzsStorno,
// aTorzsArlista and aTorzsGyujto.
const QStringList& MasterDataActionNames();

// Runs one of them: the list opens in browse mode on no row. Every list but
// "Sztornó okok" needs the master-data right; without it the refusal is shown
// and nothing opens. Returns true when a list was shown (after "Asztalok" the
// main window refreshes its table board).
bool RunMasterDataAction(AppContext& app, const QString& actionName, QWidget* parent = nullptr);
