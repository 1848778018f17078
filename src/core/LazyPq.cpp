// libpq, opened when a PostgreSQL store is first named (see LazyLibrary.h).
#include "core/LazyLibrary.h"

#include <libpq-fe.h>

namespace {
// Opened by the first call of any of the fifteen stubs below.
LazyLibrary pq("libpq.so.5");
} // namespace

extern "C" {

// Blocking, like the library function: the stub adds only the first-call open and lookup before
// connecting.
PGconn* PQconnectdb(const char* conninfo) {
    return ZO_LAZY_FN(pq, PQconnectdb)(conninfo);
}
void PQfinish(PGconn* conn) {
    ZO_LAZY_FN(pq, PQfinish)(conn);
}
// The parsed options and the errmsg text are allocated by libpq and go back through PQconninfoFree
// and PQfreemem below, which reach the same loaded copy.
PQconninfoOption* PQconninfoParse(const char* conninfo, char** errmsg) {
    return ZO_LAZY_FN(pq, PQconninfoParse)(conninfo, errmsg);
}
void PQconninfoFree(PQconninfoOption* options) {
    ZO_LAZY_FN(pq, PQconninfoFree)(options);
}
ConnStatusType PQstatus(const PGconn* conn) {
    return ZO_LAZY_FN(pq, PQstatus)(conn);
}
int PQconnectionNeedsPassword(const PGconn* conn) {
    return ZO_LAZY_FN(pq, PQconnectionNeedsPassword)(conn);
}
int PQisBusy(PGconn* conn) {
    return ZO_LAZY_FN(pq, PQisBusy)(conn);
}
int PQconsumeInput(PGconn* conn) {
    return ZO_LAZY_FN(pq, PQconsumeInput)(conn);
}
void PQfreemem(void* ptr) {
    ZO_LAZY_FN(pq, PQfreemem)(ptr);
}
PGresult* PQexec(PGconn* conn, const char* query) {
    return ZO_LAZY_FN(pq, PQexec)(conn, query);
}
ExecStatusType PQresultStatus(const PGresult* res) {
    return ZO_LAZY_FN(pq, PQresultStatus)(res);
}
char* PQresultErrorMessage(const PGresult* res) {
    return ZO_LAZY_FN(pq, PQresultErrorMessage)(res);
}
char* PQresultErrorField(const PGresult* res, int fieldcode) {
    return ZO_LAZY_FN(pq, PQresultErrorField)(res, fieldcode);
}
char* PQerrorMessage(const PGconn* conn) {
    return ZO_LAZY_FN(pq, PQerrorMessage)(conn);
}
// Results and connections made through the stubs above are released by the same library through
// these forwards.
void PQclear(PGresult* res) {
    ZO_LAZY_FN(pq, PQclear)(res);
}

} // extern "C"
