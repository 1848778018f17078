/*
 * Writes .xlsx through libxlsxwriter in constant-memory mode, which sends each row to disk as it
 * is written and therefore needs rows in order. The first beginSheet creates the workbook in a
 * hidden temporary file beside the target. finish closes that file and renames it over the target,
 * and the destructor removes it when finish never closed the workbook.
 */
#include "tools/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <xlsxwriter.h>

namespace {
// The longest text a cell holds.
constexpr int kMaxText = 32767;
} // namespace

XlsxWriter::XlsxWriter(const QString& fileName, int maxRows)
    : fileName_(fileName), maxRows_(maxRows) {
    // Written beside the target and renamed at the end, so a failed export
    // leaves an earlier file as it was.
    const QFileInfo target(fileName);
    // For "export.xlsx" the name is "." plus "export." plus eight characters of a new UUID plus
    // ".xlsx", kept in the same folder so the rename stays on one file system.
    tempName_ = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.xlsx")
            .arg(target.completeBaseName(), QUuid::createUuid().toString(QUuid::Id128).left(8)));
}

XlsxWriter::~XlsxWriter() {
    if (book_) {
        workbook_close(book_);
        QFile::remove(tempName_);
    }
}

void XlsxWriter::setHeader(const QStringList& titles) {
    header_ = titles;
}

bool XlsxWriter::beginSheet() {
    if (!book_) {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        book_ = workbook_new_opt(QFile::encodeName(tempName_).constData(), &options);
        if (!book_) {
            error_ = QStringLiteral("A munkafüzet nem hozható létre: ") +
                     QDir::toNativeSeparators(fileName_);
            return false;
        }
    }
    // Sheets are numbered from 1, so the first one is Munkalap1.
    ++sheets_;
    sheet_ = workbook_add_worksheet(book_,
                                    QStringLiteral("Munkalap%1").arg(sheets_).toUtf8().constData());
    if (!sheet_) {
        error_ = QStringLiteral("A munkalap nem hozható létre.");
        return false;
    }
    row_ = 0;
    QVariantList titles;
    for (const QString& t : header_)
        titles << t;
    return writeRow(titles);
}

bool XlsxWriter::writeRow(const QVariantList& values) {
    // Columns past the library's limit are dropped, and texts are cut at 32,767 UTF-16 units.
    for (int c = 0; c < values.size() && c < LXW_COL_MAX; ++c) {
        const QVariant& v = values[c];
        if (v.isNull())
            continue;
        lxw_error e;
        if (IsNumberValue(v))
            e = worksheet_write_number(sheet_, lxw_row_t(row_), lxw_col_t(c), v.toDouble(),
                                       nullptr);
        else
            e = worksheet_write_string(sheet_, lxw_row_t(row_), lxw_col_t(c),
                                       v.toString().left(kMaxText).toUtf8().constData(), nullptr);
        if (e != LXW_NO_ERROR) {
            error_ = QString::fromUtf8(lxw_strerror(e));
            return false;
        }
    }
    ++row_;
    return true;
}

bool XlsxWriter::addRow(const QVariantList& values) {
    // row_ counts the header row too, so each sheet takes maxRows_ - 1 data rows.
    if (!sheet_ || row_ >= maxRows_) {
        if (!beginSheet())
            return false;
    }
    return writeRow(values);
}

bool XlsxWriter::finish() {
    if (!sheet_ && !beginSheet())
        return false;
    const lxw_error e = workbook_close(book_);
    // Cleared at once so the destructor does not close the workbook a second time.
    book_ = nullptr;
    if (e != LXW_NO_ERROR) {
        error_ = QString::fromUtf8(lxw_strerror(e));
        QFile::remove(tempName_);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the old target is removed first.
    QFile::remove(fileName_);
    if (!QFile::rename(tempName_, fileName_)) {
        error_ = QStringLiteral("A file nem írható: ") + QDir::toNativeSeparators(fileName_);
        QFile::remove(tempName_);
        return false;
    }
    return true;
}
