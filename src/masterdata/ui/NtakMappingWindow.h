#pragma once

struct AppContext;
class QWidget;

// "NTAK besorolás": the items that cannot be reported to NTAK (every item
// with "Minden tétel"), with what is wrong; the owner selects many and sets
// their main and sub category, and unit and amount when wanted, at once.
void OpenNtakMapping(AppContext& app, QWidget* parent = nullptr);
