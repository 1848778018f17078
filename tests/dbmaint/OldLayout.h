#pragma once

#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqlHelpers.h"
#include "dbmaint/MaintenanceView.h"

#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

// Recreates a table of the schema in the layout of an earlier version: without
// the given columns and, with intKey, with its auto-increment key as a plain
// integer primary key. The table's rows and indexes are gone.
inline void OldTable(Database& db, const QString& name, const QStringList& without = {},
                     bool intKey = false) {
    TableDef t = *FindTable(name);
    std::erase_if(t.columns, [&](const ColumnDef& c) { return without.contains(c.name); });
    if (intKey)
        for (ColumnDef& c : t.columns)
            if (c.type == ColType::AutoInc)
                c.type = ColType::Int;
    ExecSql(db, QStringLiteral("DROP TABLE %1;").arg(name));
    ExecSql(db, CreateTableSql(db.dialect(), t));
}

// Records what the runs show.
struct RecordingView : MaintenanceView {
    QStringList statuses;
    std::vector<std::pair<int, int>> subSteps;
    int maximum = 0;
    int value = 0;
    int finished = 0;
    void status(const QString& text) override { statuses << text; }
    void start(int m) override { maximum = m; }
    void step(int v) override { value = v; }
    void subStep(int v, int m) override { subSteps.emplace_back(v, m); }
    void finish() override { ++finished; }
};
