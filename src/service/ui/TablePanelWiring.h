#pragma once

class TablePanel;
class Tfrm_Main;

// Puts the table board and order view into the main window's working area and
// connects them to the clock, the day changes and the actions "Frissítés"
// (F5) and "Mozgás a képernyőn" (F2). Also turns mouse-wheel turns into arrow
// keys for the whole program.
TablePanel* InstallTablePanel(Tfrm_Main& w);
// After a successful start: opens the board, fills the table-name box and
// puts the focus there.
void OpenTablePanel(TablePanel& panel);
