// The CUPS client library, opened by the first raw printer job (see LazyLibrary.h).
#include "core/LazyLibrary.h"

#include <cups/cups.h>

namespace {
// One handle for all six stubs below; the first of them called, whichever it is, opens the
// library.
LazyLibrary cups("libcups.so.2");
} // namespace

extern "C" {

// Each stub resolves its function once; the values and the http connection go through unchanged.
int cupsCreateJob(http_t* http, const char* name, const char* title, int num_options,
                  cups_option_t* options) {
    return ZO_LAZY_FN(cups, cupsCreateJob)(http, name, title, num_options, options);
}
http_status_t cupsStartDocument(http_t* http, const char* name, int job_id, const char* docname,
                                const char* format, int last_document) {
    return ZO_LAZY_FN(cups, cupsStartDocument)(http, name, job_id, docname, format, last_document);
}
http_status_t cupsWriteRequestData(http_t* http, const char* buffer, size_t length) {
    return ZO_LAZY_FN(cups, cupsWriteRequestData)(http, buffer, length);
}
ipp_status_t cupsFinishDocument(http_t* http, const char* name) {
    return ZO_LAZY_FN(cups, cupsFinishDocument)(http, name);
}
int cupsCancelJob(const char* name, int job_id) {
    return ZO_LAZY_FN(cups, cupsCancelJob)(name, job_id);
}
// Reads the error state kept inside the loaded library by the earlier calls, so it must reach the
// same copy they used, which the shared handle ensures.
const char* cupsLastErrorString(void) {
    return ZO_LAZY_FN(cups, cupsLastErrorString)();
}

} // extern "C"
