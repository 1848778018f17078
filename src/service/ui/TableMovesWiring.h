#pragma once

class Tfrm_Main;
class TablePanel;

// "Vendég átül", "Megbont" and "Tobrin" on the panel's current table; the
// board follows the guests to the target table.
void WireTableMoveActions(Tfrm_Main& w, TablePanel& panel);
