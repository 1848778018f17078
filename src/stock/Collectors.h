#pragma once

#include <QVariantMap>

struct TBeall;
class Database;

// The values a new stock collector starts with (key excluded).
QVariantMap NewCollectorValues(const TBeall& beall);

// Soft delete: the collector leaves the list; recipes and receipts keep it.
void SoftDeleteCollector(Database& db, int gyujto);
