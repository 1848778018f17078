#pragma once

class Database;

// Fills a new, empty data folder with the master data of a small café and
// restaurant, so that a newcomer can take orders at once: tables (one
// take-away, one bar counter that pays at once), waiters with the PINs 1111,
// 2222, 3333, 4444 and 5555, units, categories, storno reasons, the price
// list with VAT rates and printer slots, stock collectors with stock, and the
// recipes that join them. One unit of work; throws DbError.
void FillDemoData(Database& db);
