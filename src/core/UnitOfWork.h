#pragma once

#include "core/ChangeNotes.h"
#include "core/Database.h"

// One unit of work: begins on construction (BEGIN IMMEDIATE, so a
// read-then-write step waits for other writers instead of failing), commits on
// commit(), and rolls back when it is left without commit (normally through an
// exception). Units nest through savepoints.
//
// What the screens show is noted with the unit: the outermost commit notes a
// change for any table when the unit wrote a table, an order line or a
// kitchen run without noting one itself (core/ChangeNotes.h), so no flow
// leaves the other tills, the kitchen screens and the phones behind.
class UnitOfWork {
public:
    explicit UnitOfWork(Database& db) : db_(db) { db_.beginUnit(); }
    ~UnitOfWork() {
        if (!done_)
            db_.rollbackUnit();
    }
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    void commit() {
        if (db_.unitDepth() == 1)
            NoteUnnotedWrites(db_);
        db_.commitUnit();
        done_ = true;
    }

private:
    Database& db_;
    bool done_ = false;
};
