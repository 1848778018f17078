// libzip, opened by the first backup or restore (see LazyLibrary.h).
#include "core/LazyLibrary.h"

#include <zip.h>

namespace {
// Shared by all eighteen stubs below; whichever runs first opens libzip.so.4.
LazyLibrary libzip("libzip.so.4");
} // namespace

extern "C" {

// On failure the library returns null and leaves a code in error, which zip_error_init_with_code
// below turns into text.
zip_t* zip_open(const char* path, int flags, int* error) {
    return ZO_LAZY_FN(libzip, zip_open)(path, flags, error);
}
// zip_close writes pending changes and frees the archive on success; zip_discard frees it without
// writing.
int zip_close(zip_t* archive) {
    return ZO_LAZY_FN(libzip, zip_close)(archive);
}
void zip_discard(zip_t* archive) {
    ZO_LAZY_FN(libzip, zip_discard)(archive);
}
const char* zip_strerror(zip_t* archive) {
    return ZO_LAZY_FN(libzip, zip_strerror)(archive);
}
// Init, strerror and fini work as a set on the same zip_error_t, and all three reach one loaded
// copy through the shared handle.
void zip_error_init_with_code(zip_error_t* error, int code) {
    ZO_LAZY_FN(libzip, zip_error_init_with_code)(error, code);
}
const char* zip_error_strerror(zip_error_t* error) {
    return ZO_LAZY_FN(libzip, zip_error_strerror)(error);
}
void zip_error_fini(zip_error_t* error) {
    ZO_LAZY_FN(libzip, zip_error_fini)(error);
}
zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t flags) {
    return ZO_LAZY_FN(libzip, zip_get_num_entries)(archive, flags);
}
const char* zip_get_name(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    return ZO_LAZY_FN(libzip, zip_get_name)(archive, index, flags);
}
zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    return ZO_LAZY_FN(libzip, zip_fopen_index)(archive, index, flags);
}
// Returns the number of bytes read, or -1 on error, as the library does.
zip_int64_t zip_fread(zip_file_t* file, void* buffer, zip_uint64_t length) {
    return ZO_LAZY_FN(libzip, zip_fread)(file, buffer, length);
}
int zip_fclose(zip_file_t* file) {
    return ZO_LAZY_FN(libzip, zip_fclose)(file);
}
const char* zip_file_strerror(zip_file_t* file) {
    return ZO_LAZY_FN(libzip, zip_file_strerror)(file);
}
zip_source_t* zip_source_file(zip_t* archive, const char* path, zip_uint64_t start,
                              zip_int64_t length) {
    return ZO_LAZY_FN(libzip, zip_source_file)(archive, path, start, length);
}
void zip_source_free(zip_source_t* source) {
    ZO_LAZY_FN(libzip, zip_source_free)(source);
}
// On success the archive takes the source over; on failure the source stays the caller's, to be
// released with zip_source_free.
zip_int64_t zip_file_add(zip_t* archive, const char* name, zip_source_t* source,
                         zip_flags_t flags) {
    return ZO_LAZY_FN(libzip, zip_file_add)(archive, name, source, flags);
}
int zip_set_file_compression(zip_t* archive, zip_uint64_t index, zip_int32_t method,
                             zip_uint32_t level) {
    return ZO_LAZY_FN(libzip, zip_set_file_compression)(archive, index, method, level);
}
// The callback and ud_free point into this program and are called by the library directly; ud_free
// receives ud when the archive no longer needs it.
int zip_register_progress_callback_with_state(zip_t* archive, double precision,
                                              zip_progress_callback callback,
                                              void (*ud_free)(void*), void* ud) {
    return ZO_LAZY_FN(libzip, zip_register_progress_callback_with_state)(archive, precision,
                                                                         callback, ud_free, ud);
}

} // extern "C"
