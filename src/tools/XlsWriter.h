#pragma once

#include "tools/WorksheetWriter.h"

#include <QTemporaryFile>
#include <vector>

// Writes an Excel 97 worksheet file (.xls, BIFF8 in a compound file) row by
// row without keeping the rows in memory. Every sheet starts with the header
// row; a sheet holds at most 65,536 rows, so longer results continue on the
// next sheet ("Munkalap1", "Munkalap2" ...). Numbers become number cells,
// everything else text cells (at most 255 characters, the format's limit for
// them); only the first 256 columns fit a sheet.
class XlsWriter : public WorksheetWriter {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;

    explicit XlsWriter(const QString& fileName);

    void setHeader(const QStringList& titles) override;
    bool addRow(const QVariantList& values) override;
    bool finish() override;
    QString error() const override { return error_; }

private:
    struct Sheet {
        qint64 start = 0;      // offset of the sheet's BOF in the temporary data
        qint64 dimensions = 0; // offset of its DIMENSIONS record
        quint32 rows = 0;
    };
    bool beginSheet();
    bool endSheet();
    bool writeCells(const QVariantList& values);
    bool put(const QByteArray& record);

    QString fileName_;
    QTemporaryFile sheets_;
    QStringList header_;
    std::vector<Sheet> list_;
    int columns_ = 0;
    QString error_;
};
