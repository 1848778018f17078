#pragma once

class Tfrm_Main;

// Connects the main window's actions to the windows and flows that exist.
// A feature that arrives later adds one line here:
//     w.setActionHandler(QStringLiteral("aTorzsArlista"), [&app, &w] { OpenItemList(app, -1,
//     false); });
// The rights check of the action runs before the handler (MainActions).
void WireMainActions(Tfrm_Main& w);
