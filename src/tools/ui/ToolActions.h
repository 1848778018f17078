#pragma once

class QWidget;
struct AppContext;

// "Adatbázis biztonsági mentése": asks for the archive name (proposed under
// "Archiv"), packs the data folder and returns true when the program must
// end (after a successful backup).
bool RunBackup(AppContext& app, QWidget* parent);
