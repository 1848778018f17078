#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

// A worksheet file written row by row: every sheet starts with the header
// row; rows beyond a sheet's limit continue on the next sheet
// ("Munkalap1", "Munkalap2" ...). Numbers become number cells, everything
// else text cells.
class WorksheetWriter {
public:
    virtual ~WorksheetWriter() = default;
    // The header row; call before the first addRow.
    virtual void setHeader(const QStringList& titles) = 0;
    // False on failure (see error()).
    virtual bool addRow(const QVariantList& values) = 0;
    // Writes the file, replacing an existing one only on success.
    virtual bool finish() = 0;
    virtual QString error() const = 0;
};

// True when the file name asks for a worksheet: ".xls" (Excel 97) or
// ".xlsx", in any case.
bool IsWorksheetName(const QString& fileName);
// The writer for a worksheet file name.
std::unique_ptr<WorksheetWriter> MakeWorksheetWriter(const QString& fileName);

// Whether a value goes into a number cell.
bool IsNumberValue(const QVariant& v);
