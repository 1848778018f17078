#pragma once

#include "tools/WorksheetWriter.h"

struct lxw_workbook;
struct lxw_worksheet;

// Writes an Office Open XML workbook (.xlsx) through libxlsxwriter in its
// constant-memory mode: rows go to disk as they come. A sheet holds at most
// 1,048,576 rows.
class XlsxWriter : public WorksheetWriter {
public:
    static constexpr int kMaxRows = 1048576;

    explicit XlsxWriter(const QString& fileName, int maxRows = kMaxRows);
    ~XlsxWriter() override;

    void setHeader(const QStringList& titles) override;
    bool addRow(const QVariantList& values) override;
    bool finish() override;
    QString error() const override { return error_; }

private:
    bool beginSheet();
    bool writeRow(const QVariantList& values);

    QString fileName_;
    QString tempName_;
    int maxRows_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    int sheets_ = 0;
    int row_ = 0;
    QStringList header_;
    QString error_;
};
