#pragma once

class Tfrm_Main;
class TablePanel;

// "Kedvezmény", "Csak ebből" and "Szervizdíj most" on the panel's current
// table and line.
void WireDiscountActions(Tfrm_Main& w, TablePanel& panel);
