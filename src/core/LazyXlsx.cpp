// libxlsxwriter, opened by the first .xlsx export (see LazyLibrary.h).
#include "core/LazyLibrary.h"

#include <xlsxwriter.h>

namespace {
// Shared by the six stubs below; the first export call opens the library.
LazyLibrary xlsx("libxlsxwriter.so.4");
} // namespace

extern "C" {

lxw_workbook* workbook_new_opt(const char* filename, lxw_workbook_options* options) {
    return ZO_LAZY_FN(xlsx, workbook_new_opt)(filename, options);
}
lxw_worksheet* workbook_add_worksheet(lxw_workbook* workbook, const char* sheetname) {
    return ZO_LAZY_FN(xlsx, workbook_add_worksheet)(workbook, sheetname);
}
// Writes the file and frees the workbook with its sheets, so no handle from it may be used
// afterwards.
lxw_error workbook_close(lxw_workbook* workbook) {
    return ZO_LAZY_FN(xlsx, workbook_close)(workbook);
}
// Row and column are the library's zero-based indexes, passed on as given.
lxw_error worksheet_write_number(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col,
                                 double number, lxw_format* format) {
    return ZO_LAZY_FN(xlsx, worksheet_write_number)(worksheet, row, col, number, format);
}
lxw_error worksheet_write_string(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col,
                                 const char* string, lxw_format* format) {
    return ZO_LAZY_FN(xlsx, worksheet_write_string)(worksheet, row, col, string, format);
}
// Returns text kept inside the library; the caller gets a pointer, not a copy.
char* lxw_strerror(lxw_error error_num) {
    return ZO_LAZY_FN(xlsx, lxw_strerror)(error_num);
}

} // extern "C"
