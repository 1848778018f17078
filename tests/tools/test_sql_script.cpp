/*
 * Tests the SQL tool. SplitSqlStatements cuts a script into statements with their starting lines,
 * and ClassifySqlText and SqlTextToRun decide what gets run. TableOfTableText checks a TABLE: text
 * against the schema. RunSqlScript, OpenSqlResult and OpenSqlTable run SQL against the test
 * database and report through f.ui.
 */
#include "TestDataFolder.h"
#include "ToolsTestUtil.h"
#include "tools/ResultModel.h"
#include "tools/SqlScript.h"

#include <QSqlTableModel>
#include <gtest/gtest.h>

using Kind = ScriptedDialogs::Kind;

TEST(SplitSqlStatements, SplitsOnlyAtSemicolonsOutsideQuotesAndComments) {
    struct Case {
        const char* script;
        std::vector<std::pair<const char*, int>> expected; // text, line
    };
    const std::vector<Case> cases = {
        {"UPDATE a SET x=1;\nUPDATE a SET x=2", {{"UPDATE a SET x=1;", 1}}},
        {"INSERT INTO t VALUES ('a;b', \"c;d\");", {{"INSERT INTO t VALUES ('a;b', \"c;d\");", 1}}},
        {"INSERT INTO t VALUES ('it''s;');", {{"INSERT INTO t VALUES ('it''s;');", 1}}},
        {"-- first; comment\nDELETE FROM a;\n/* x; y */\n\nDELETE FROM b;",
         {{"-- first; comment\nDELETE FROM a;", 2}, {"/* x; y */\n\nDELETE FROM b;", 5}}},
        {";;  -- only; comments\n;", {}},
        {"CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql;\nSELECT 2;",
         {{"CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql;", 1},
          {"SELECT 2;", 2}}},
    };
    for (const Case& c : cases) {
        const auto got = SplitSqlStatements(QString::fromUtf8(c.script));
        ASSERT_EQ(got.size(), c.expected.size()) << c.script;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, QString::fromUtf8(c.expected[i].first)) << c.script;
            EXPECT_EQ(got[i].line, c.expected[i].second) << c.script;
        }
    }
}

TEST(SqlText, ClassifiesAndTakesTheSelection) {
    // Leading whitespace is skipped and the TABLE: prefix matches in any case, while an UPDATE
    // counts as a script.
    EXPECT_EQ(ClassifySqlText(QStringLiteral("  table:cikkszam")), SqlTextKind::Table);
    EXPECT_EQ(ClassifySqlText(QStringLiteral("\nselect * from a")), SqlTextKind::Select);
    EXPECT_EQ(ClassifySqlText(QStringLiteral("UPDATE a SET b=1;")), SqlTextKind::Script);
    const QString whole = QStringLiteral("UPDATE a SET b=1;\nUPDATE a SET b=2;");
    // An empty selection runs the whole text; otherwise only the selection runs.
    EXPECT_EQ(SqlTextToRun(whole, QString()), whole);
    EXPECT_EQ(SqlTextToRun(whole, QStringLiteral("UPDATE a SET b=2;")),
              QStringLiteral("UPDATE a SET b=2;"));
}

TEST(SqlText, TableTextNamesOnlySchemaTables) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("CREATE TABLE sajat (a INTEGER);"));
    // Only the first line counts: the .DB suffix and the blanks are dropped and the name is
    // lower-cased. Internal tables, a table created outside the schema and extra text after the
    // name all give an empty result.
    EXPECT_EQ(TableOfTableText(f.db, QStringLiteral("TABLE:cikkszam.DB\nmore")), "cikkszam");
    EXPECT_EQ(TableOfTableText(f.db, QStringLiteral("table: CIKKSZAM ")), "cikkszam");
    EXPECT_EQ(TableOfTableText(f.db, QStringLiteral("TABLE:sqlite_master")), "");
    EXPECT_EQ(TableOfTableText(f.db, QStringLiteral("TABLE:sajat")), "");
    EXPECT_EQ(TableOfTableText(f.db, QStringLiteral("TABLE:cikkszam; DROP TABLE x")), "");
}

TEST(RunSqlScript, RunsOnlyStatementsEndedBySemicolon) {
    TestDataFolder f;
    AddItem(f.db, 1, "A", "alma", 100);
    RecordingProgress p;
    // The second UPDATE has no semicolon, so it is not run and the price stays 200.
    EXPECT_TRUE(RunSqlScript(f.app,
                             QStringLiteral("UPDATE cikkszam SET ar = 200;\n"
                                            "UPDATE cikkszam SET ar = 300"),
                             p));
    EXPECT_EQ(SqlFloat(f.db, QStringLiteral("SELECT ar FROM cikkszam;"), 0), 200);
    EXPECT_EQ(f.ui.texts(Kind::Info), QStringList{QStringLiteral("SQL futtatás kész.")});
    // Progress counts the statements run: one of one.
    EXPECT_EQ(p.maximum, 1);
    EXPECT_EQ(p.last, 1);
    EXPECT_TRUE(p.finished);
}

TEST(RunSqlScript, StopsAtTheFailingStatementAndNamesIt) {
    TestDataFolder f;
    AddItem(f.db, 1, "A", "alma", 100);
    RecordingProgress p;
    // Statement 2 fails on its unknown table. Statement 1 stays committed and statement 3 never
    // runs.
    EXPECT_FALSE(RunSqlScript(f.app,
                              QStringLiteral("UPDATE cikkszam SET ar = 200;\n\n"
                                             "UPDATE nincsilyen\n SET ar = 1;\n"
                                             "UPDATE cikkszam SET ar = 300;"),
                              p));
    EXPECT_EQ(SqlFloat(f.db, QStringLiteral("SELECT ar FROM cikkszam;"), 0), 200);
    const QStringList errors = f.ui.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(
        QStringLiteral("SQL hiba:\r\n2. utasítás (3. sor): UPDATE nincsilyen\r\n")))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("nincsilyen"), Qt::CaseInsensitive));
    // Progress stops after the one statement that succeeded.
    EXPECT_EQ(p.last, 1);
    EXPECT_TRUE(f.ui.texts(Kind::Info).isEmpty());
}

TEST(OpenSqlResult, ReadsTheRowsOrReportsTheError) {
    TestDataFolder f;
    AddItem(f.db, 1, "A", "alma", 100.5);
    AddItem(f.db, 2, "B", "barack", 20);
    // The model gives the result's field names and its rows in query order.
    auto model =
        OpenSqlResult(f.app, QStringLiteral("SELECT cikkszam, ar FROM cikkszam ORDER BY 1"));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->fieldNames(), (QStringList{"cikkszam", "ar"}));
    EXPECT_EQ(model->index(1, 0).data().toString(), "B");

    // An unknown column gives no model and one error.
    EXPECT_FALSE(OpenSqlResult(f.app, QStringLiteral("SELECT nincs FROM cikkszam")));
    ASSERT_EQ(f.ui.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(f.ui.texts(Kind::Error)[0].startsWith(QStringLiteral("SQL hiba:\r\n")));
}

TEST(OpenSqlTable, EditsATableRowByRow) {
    TestDataFolder f;
    AddItem(f.db, 1, "A", "alma", 100);
    // The TABLE: text opens an editable model of the table, and submitAll writes the changed cell
    // back to the database.
    auto model = OpenSqlTable(f.app, QStringLiteral("TABLE:cikkszam.DB"));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->rowCount(), 1);
    const int col = model->fieldIndex(QStringLiteral("cikkszam_nev"));
    ASSERT_TRUE(model->setData(model->index(0, col), QStringLiteral("körte")));
    ASSERT_TRUE(model->submitAll());
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT cikkszam_nev FROM cikkszam;"), {}), "körte");

    // An unknown table gives no model and an error that names it.
    EXPECT_FALSE(OpenSqlTable(f.app, QStringLiteral("TABLE:nincs")));
    EXPECT_EQ(f.ui.texts(Kind::Error),
              QStringList{QStringLiteral("Nincs ilyen tábla az adatbázisban: nincs")});
}
