#pragma once

#include <QString>

// Every test that touches the database runs on both engines. CTest runs each
// test program twice; the second run (tests named "pg.*") sets
// ZO_TEST_ENGINE=pg and finds the test server through ZO_TEST_PG_URI, a
// connection URI of its maintenance database. Without a server the PostgreSQL
// run reports its tests skipped.
bool TestOnServer();
QString TestServerUri();

// A new database on the test server, dropped again at the end of its scope.
// With the schema it is a copy of a template built once per server and schema.
class TestServerDatabase {
public:
    explicit TestServerDatabase(bool withSchema);
    ~TestServerDatabase();
    TestServerDatabase(const TestServerDatabase&) = delete;
    TestServerDatabase& operator=(const TestServerDatabase&) = delete;

    QString uri() const { return uri_; }

private:
    QString name_;
    QString uri_;
};

// Where a test makes a new store: the folder on the file store, a new empty
// database on the test server. The server database is dropped with it.
class EmptyTestStore {
public:
    explicit EmptyTestStore(const QString& folder);
    ~EmptyTestStore();
    QString location() const { return location_; }

private:
    TestServerDatabase* server_ = nullptr;
    QString location_;
};

// The same URI naming another database of the same server.
QString UriWithDatabase(const QString& uri, const QString& database);
