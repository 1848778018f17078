#pragma once

#include "core/Database.h"

// One unit of work: begins on construction (BEGIN IMMEDIATE, so a
// read-then-write step waits for other writers instead of failing), commits on
// commit(), and rolls back when it is left without commit (normally through an
// exception). Units nest through savepoints.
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
        db_.commitUnit();
        done_ = true;
    }

private:
    Database& db_;
    bool done_ = false;
};
