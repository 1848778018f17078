#pragma once

class QWidget;
struct AppContext;

// "Adatbázis biztonsági mentése": asks for the archive name (proposed under
// "Archiv") and packs the data folder while the program goes on; true when
// the archive was written.
bool RunBackup(AppContext& app, QWidget* parent);
