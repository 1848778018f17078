#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Database;
class Dialogs;
class Progress;
class QSqlTableModel;
class ResultModel;
struct AppContext;

// One statement of a script: its text up to and including the closing ";",
// and the line (from 1) of the script on which its text begins.
struct SqlStatement {
    QString text;
    int line = 1;
};

// Splits a script at every ";" that is outside quoted text ('...', "...")
// and comments (-- to the end of the line, /* ... */). Text after the last
// ";" is not a statement; statements holding nothing but blanks and comments
// are left out.
std::vector<SqlStatement> SplitSqlStatements(const QString& script);

// What the free SQL window does with a text: browse a table ("TABLE:name" on
// the first line), open a query (a SELECT), or run a script of statements.
enum class SqlTextKind { Table, Select, Script };
SqlTextKind ClassifySqlText(const QString& text);

// The text to run: the selection when there is one, else the whole text.
QString SqlTextToRun(const QString& wholeText, const QString& selection);

// The schema table named by the first line of a "TABLE:name" text; the old
// ".DB" file suffix is accepted. Empty when the name is no table of the
// schema present in the store.
QString TableOfTableText(Database& db, const QString& text);

// Runs a script statement by statement, each on its own (statements already
// run stay done when a later one fails). On the first error shows
// "SQL hiba:" with the number and first line of the failing statement and
// the store's message, and returns false; after the last statement shows
// "SQL futtatás kész.". The progress counts statements.
bool RunSqlScript(AppContext& app, const QString& script, Progress& progress);

// Runs a SELECT and reads its rows into a result model. On an error shows
// "SQL hiba:" and returns null.
std::unique_ptr<ResultModel> OpenSqlResult(AppContext& app, const QString& select);

// Opens a schema table for browsing and editing row by row (changes are
// written when the user leaves a row). Shows a Hungarian error and returns
// null when the text names no table of the schema.
std::unique_ptr<QSqlTableModel> OpenSqlTable(AppContext& app, const QString& tableText);

// The message shown for a store error of the free SQL window.
QString SqlErrorText(const QString& storeMessage);

// Saves the editor's text as a SQL script file: a file in the data folder is
// refused, an existing one replaced only when the user says yes; a write
// error is shown. True when saved.
bool SaveSqlScript(AppContext& app, const QString& file, const QString& text);
