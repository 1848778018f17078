#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

class Progress;
struct AppContext;

// One entry of the import window's tick list: a column name of the file's
// header and the field (from 1) of each line its values come from.
struct ImportColumn {
    QString name;
    int field = 0;
    bool ticked = true;
};

// The tick list of a header line: fields 1 to 50, lower-cased and trimmed,
// empty names left out (the names after them keep their own field numbers).
std::vector<ImportColumn> ImportColumnsOfHeader(const QString& headerLine);

struct ImportResult {
    int updated = 0;
    int added = 0;
    QStringList newItems; // "cikkszam;cikkszam_nev" of every added item, in order
};

// Imports item lines (the first line is the header) into the price list in
// one unit of work. Entries that are no column of the price list are
// unticked first; the item key "cikkazon" is never written. Lines whose code
// (compared exactly) exists are updated, others added; with onlyNew existing
// codes are left alone. The optional columns ntakfokat, ntakalkat,
// ntakegyseg and ntakmennyiseg carry the NTAK mapping (codes in any case); a
// line that leaves its item with an invalid mapping fails. Any failure rolls
// the whole import back and names the line. Returns nothing after an error (already shown).
std::optional<ImportResult> ImportItems(AppContext& app, const QStringList& lines,
                                        std::vector<ImportColumn>& columns, bool onlyNew,
                                        Progress& progress);

// The lines of the log window "Napló".
QStringList ImportLogLines(const ImportResult& result, const QDate& today);

// Downloads an http or https address into a file (an existing file is
// replaced only when the download succeeds). Errors are shown in Hungarian.
bool DownloadFile(AppContext& app, const QUrl& url, const QString& file);
