// pxlib, opened by the first import of an old data folder (see LazyLibrary.h).
#include "core/LazyLibrary.h"

// The library's header has no C++ linkage of its own.
extern "C" {
#include <paradox.h>
}

namespace {
// Shared by the fifteen stubs below; the first one called opens libpx.so.0 for all of them.
LazyLibrary px("libpx.so.0");
} // namespace

extern "C" {

// The error handler and the three memory callbacks are pointers into this program, handed on
// unchanged; the library calls them directly, not through these stubs.
pxdoc_t* PX_new3(void (*errorhandler)(pxdoc_t* p, int type, const char* msg, void* data),
                 void* (*allocproc)(pxdoc_t* p, size_t size, const char* caller),
                 void* (*reallocproc)(pxdoc_t* p, void* mem, size_t size, const char* caller),
                 void (*freeproc)(pxdoc_t* p, void* mem), void* errorhandler_user_data) {
    return ZO_LAZY_FN(px, PX_new3)(errorhandler, allocproc, reallocproc, freeproc,
                                   errorhandler_user_data);
}
int PX_open_file(pxdoc_t* pxdoc, const char* filename) {
    return ZO_LAZY_FN(px, PX_open_file)(pxdoc, filename);
}
void PX_close(pxdoc_t* pxdoc) {
    ZO_LAZY_FN(px, PX_close)(pxdoc);
}
void PX_delete(pxdoc_t* pxdoc) {
    ZO_LAZY_FN(px, PX_delete)(pxdoc);
}
int PX_get_num_fields(pxdoc_t* pxdoc) {
    return ZO_LAZY_FN(px, PX_get_num_fields)(pxdoc);
}
pxfield_t* PX_get_fields(pxdoc_t* pxdoc) {
    return ZO_LAZY_FN(px, PX_get_fields)(pxdoc);
}
int PX_get_num_records(pxdoc_t* pxdoc) {
    return ZO_LAZY_FN(px, PX_get_num_records)(pxdoc);
}
int PX_get_recordsize(pxdoc_t* pxdoc) {
    return ZO_LAZY_FN(px, PX_get_recordsize)(pxdoc);
}
// The record is read into the caller's data buffer, which PX_get_recordsize sizes; this stub only
// forwards the pointer.
char* PX_get_record(pxdoc_t* pxdoc, int recno, char* data) {
    return ZO_LAZY_FN(px, PX_get_record)(pxdoc, recno, data);
}
// Each typed field reader is looked up separately, on its own first call, so an import that never
// meets a field type never resolves its reader.
int PX_get_data_alpha(pxdoc_t* pxdoc, char* data, int len, char** value) {
    return ZO_LAZY_FN(px, PX_get_data_alpha)(pxdoc, data, len, value);
}
int PX_get_data_double(pxdoc_t* pxdoc, char* data, int len, double* value) {
    return ZO_LAZY_FN(px, PX_get_data_double)(pxdoc, data, len, value);
}
int PX_get_data_long(pxdoc_t* pxdoc, char* data, int len, long* value) {
    return ZO_LAZY_FN(px, PX_get_data_long)(pxdoc, data, len, value);
}
int PX_get_data_short(pxdoc_t* pxdoc, char* data, int len, short int* value) {
    return ZO_LAZY_FN(px, PX_get_data_short)(pxdoc, data, len, value);
}
int PX_get_data_byte(pxdoc_t* pxdoc, char* data, int len, char* value) {
    return ZO_LAZY_FN(px, PX_get_data_byte)(pxdoc, data, len, value);
}
// The BCD reader takes unsigned bytes, unlike the other readers, as the library header declares
// it; the signature must match that declaration exactly.
int PX_get_data_bcd(pxdoc_t* pxdoc, unsigned char* data, int len, char** value) {
    return ZO_LAZY_FN(px, PX_get_data_bcd)(pxdoc, data, len, value);
}

} // extern "C"
