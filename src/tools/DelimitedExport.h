#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

class Progress;
struct AppContext;

// The choices of the export window.
struct ExportOptions {
    QString fileName;
    std::vector<bool> ticked; // per field of the result, in field order
    QChar delimiter = QLatin1Char(';');
    QString qualifier;       // '"', "'" or empty
    bool memoFields = false; // multi-line texts joined with "|" instead of "BLOB"
    bool fieldNames = false; // header with the field names, not the display labels
    bool noHeader = false;   // the first line stays empty
};

// The delimiters and qualifiers of the window's radio groups, in their order.
QChar ExportDelimiter(int index);
QString ExportQualifier(int index);

// The default file name of the export: File001.csv in the documents folder.
QString DefaultExportFileName(const QString& documentsFolder);

// Exports the rows of a SELECT (run again here and read row by row, so large
// results are never held twice). A ".xls" or ".xlsx" name gets a worksheet of
// the ticked columns with no message; any other name a delimited text in
// Windows-1250 with CR LF line ends, then "<name> file kész.": memo columns
// (known by their column type) as "BLOB" or their lines joined with "|",
// dates in the workstation's short format, and a value holding the delimiter
// or the qualifier quoted (the qualifier doubled inside) so that it stays one
// column. The progress counts rows; a stop keeps the rows written so far.
// Errors show "Hiba: ".
// True when a file was written.
bool ExportResult(AppContext& app, const QString& select, const QStringList& labels,
                  const ExportOptions& options, Progress& progress);
