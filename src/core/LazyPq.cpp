// libpq, opened when a PostgreSQL store is first named (see LazyLibrary.h).
#include "core/LazyLibrary.h"

#include <libpq-fe.h>

namespace {
LazyLibrary pq("libpq.so.5");
} // namespace

extern "C" {

PGconn* PQconnectdb(const char* conninfo) {
    return ZO_LAZY_FN(pq, PQconnectdb)(conninfo);
}
void PQfinish(PGconn* conn) {
    ZO_LAZY_FN(pq, PQfinish)(conn);
}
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

} // extern "C"
