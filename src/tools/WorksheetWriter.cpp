/*
 * Chooses the worksheet format by file suffix and decides which values both writers put into
 * number cells.
 */
#include "tools/WorksheetWriter.h"

#include "tools/XlsWriter.h"
#include "tools/XlsxWriter.h"

bool IsWorksheetName(const QString& fileName) {
    return fileName.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

std::unique_ptr<WorksheetWriter> MakeWorksheetWriter(const QString& fileName) {
    if (fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return std::make_unique<XlsxWriter>(fileName);
    // Any name not ending in ".xlsx", even one with no worksheet suffix, gets the Excel 97 writer.
    return std::make_unique<XlsWriter>(fileName);
}

bool IsNumberValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    // Bool counts as a number and is written as 1 or 0, while numeric text stays a text cell.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}
