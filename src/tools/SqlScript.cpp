/*
 * Backs the free SQL window. A script's text is cut into statements by a character-by-character
 * state machine that skips quoted text, comments and dollar-quoted bodies, and each statement
 * keeps the line where its code begins. ClassifySqlText decides whether the text browses a table,
 * opens a SELECT as an in-memory ResultModel, or runs through RunSqlScript. Store errors arrive as
 * DbError exceptions and become message boxes.
 */
#include "tools/SqlScript.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/OutputTarget.h"
#include "core/Schema.h"
#include "tools/Progress.h"
#include "tools/ResultModel.h"
#include "tools/TextFiles.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlTableModel>

namespace {

// Where the text's first character besides blanks, comments and ";" is, or -1.
qsizetype FirstCode(const QString& text) {
    // Uses the same comment rules as the splitter but has no quote state: a quote mark counts as
    // code, so a statement that begins with quoted text is kept.
    enum { Code, Line, Block } state = Code;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                state = Line;
                ++i;
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                state = Block;
                ++i;
            } else if (!c.isSpace() && c != QLatin1Char(';')) {
                return i;
            }
            break;
        case Line:
            if (c == QLatin1Char('\n'))
                state = Code;
            break;
        case Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state = Code;
                ++i;
            }
            break;
        }
    }
    return -1;
}

// The dollar-quote tag ("$$", "$body$") starting at i, or empty.
QString DollarTag(const QString& text, qsizetype i) {
    // \G anchors the match at i, so only a tag that starts exactly there counts. Only letters and
    // underscores may stand between the dollars, so "$$" matches but "$1" does not.
    static const QRegularExpression tag(QStringLiteral("\\G\\$[A-Za-z_]*\\$"));
    const QRegularExpressionMatch m = tag.match(text, i);
    return m.hasMatch() ? m.captured() : QString();
}

QString FirstLine(const QString& text) {
    const QString t = text.trimmed();
    // With no newline, indexOf gives -1, and left(-1) returns the whole text.
    return t.left(t.indexOf(QLatin1Char('\n'))).trimmed();
}

} // namespace

std::vector<SqlStatement> SplitSqlStatements(const QString& script) {
    std::vector<SqlStatement> out;
    enum { Code, Quote, Line, Block, Dollar } state = Code;
    QChar quote;
    QString dollarTag;
    qsizetype start = 0;
    int line = 1;
    int startLine = 1;
    auto add = [&](qsizetype end) {
        const QString text = script.mid(start, end - start);
        const qsizetype code = FirstCode(text);
        if (code >= 0) {
            // The statement's line is that of its first character of code.
            const int lineOf = startLine + int(text.left(code).count(QLatin1Char('\n')));
            out.push_back({text.trimmed(), lineOf});
        }
    };
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < script.size() ? script.at(i + 1) : QChar();
        // Lines are counted before the state is checked, so newlines inside quotes and comments
        // count too. The characters skipped by advancing i are never newlines.
        if (c == QLatin1Char('\n'))
            ++line;
        switch (state) {
        case Code:
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                state = Quote;
                quote = c;
            } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                state = Line;
                ++i;
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                state = Block;
                ++i;
            } else if (c == QLatin1Char('$') && !(dollarTag = DollarTag(script, i)).isEmpty()) {
                state = Dollar;
                // Moves i to the tag's last "$" so the loop resumes after it; "$body$" moves i
                // forward by 5.
                i += dollarTag.size() - 1;
            } else if (c == QLatin1Char(';')) {
                add(i + 1);
                start = i + 1;
                // The next statement's text starts right after the ";", which is still on that
                // ";"'s line.
                startLine = line;
            }
            break;
        case Quote:
            // A doubled quote inside the text closes and reopens it: same result.
            if (c == quote)
                state = Code;
            break;
        case Line:
            if (c == QLatin1Char('\n'))
                state = Code;
            break;
        case Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state = Code;
                ++i;
            }
            break;
        case Dollar:
            // Only the same tag closes the body: in "$a$ ... $b$ ... $a$" the "$b$" stays plain
            // text.
            if (c == QLatin1Char('$') && script.mid(i, dollarTag.size()) == dollarTag) {
                state = Code;
                i += dollarTag.size() - 1;
            }
            break;
        }
    }
    return out;
}

SqlTextKind ClassifySqlText(const QString& text) {
    // Only the start of the trimmed, upper-cased text is checked, so "select" matches in any case.
    // A text that starts with a comment or with WITH runs as a script.
    const QString t = text.trimmed().toUpper();
    if (t.startsWith(QLatin1String("TABLE")))
        return SqlTextKind::Table;
    if (t.startsWith(QLatin1String("SELECT")))
        return SqlTextKind::Select;
    return SqlTextKind::Script;
}

QString SqlTextToRun(const QString& wholeText, const QString& selection) {
    return selection.isEmpty() ? wholeText : selection;
}

QString TableOfTableText(Database& db, const QString& text) {
    // Takes the text between the first and second ":" of the first line, so "TABLE: cikk.DB" gives
    // "cikk".
    QString name = FirstLine(text).section(QLatin1Char(':'), 1, 1).trimmed();
    if (name.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
        name.chop(3);
    const TableDef* def = FindTable(name);
    if (!def)
        return {};
    // Returns the store's own spelling of the schema table, matched without regard to case.
    for (const QString& t : db.tables()) {
        if (t.compare(def->name, Qt::CaseInsensitive) == 0)
            return t;
    }
    return {};
}

QString SqlErrorText(const QString& storeMessage) {
    return QStringLiteral("SQL hiba:\r\n") + storeMessage;
}

bool RunSqlScript(AppContext& app, const QString& script, Progress& progress) {
    const std::vector<SqlStatement> statements = SplitSqlStatements(script);
    progress.start(int(statements.size()));
    for (size_t i = 0; i < statements.size(); ++i) {
        const SqlStatement& s = statements[i];
        try {
            // Each statement's query is finished at once, so no read stays open while the next one
            // runs.
            app.db.exec(s.text).finish();
        } catch (const DbError& e) {
            // Statements are numbered from 1, and the line is where the statement's code begins.
            app.ui.ErrorBox(SqlErrorText(QStringLiteral("%1. utasítás (%2. sor): %3\r\n%4")
                                             .arg(i + 1)
                                             .arg(s.line)
                                             .arg(FirstLine(s.text), e.message())));
            return false;
        }
        progress.step(int(i + 1));
    }
    progress.finish();
    app.ui.InfoBox(QStringLiteral("SQL futtatás kész."));
    return true;
}

std::unique_ptr<ResultModel> OpenSqlResult(AppContext& app, const QString& select) {
    auto model = std::make_unique<ResultModel>();
    try {
        QSqlQuery q = app.db.exec(select);
        model->load(q);
    } catch (const DbError& e) {
        app.ui.ErrorBox(SqlErrorText(e.message()));
        return nullptr;
    }
    return model;
}

std::unique_ptr<QSqlTableModel> OpenSqlTable(AppContext& app, const QString& tableText) {
    const QString table = TableOfTableText(app.db, tableText);
    if (table.isEmpty()) {
        app.ui.ErrorBox(QStringLiteral("Nincs ilyen tábla az adatbázisban: %1")
                            .arg(FirstLine(tableText).section(QLatin1Char(':'), 1).trimmed()));
        return nullptr;
    }
    // The model has no parent, so the caller owns it through the returned pointer.
    auto model = std::make_unique<QSqlTableModel>(nullptr, app.db.connection());
    model->setTable(table);
    model->setEditStrategy(QSqlTableModel::OnRowChange);
    if (!model->select()) {
        app.ui.ErrorBox(SqlErrorText(model->lastError().text()));
        return nullptr;
    }
    // Read every row now: an open read would hold the store's shared lock and
    // keep other workstations from writing while the window stays open.
    while (model->canFetchMore())
        model->fetchMore();
    return model;
}

bool SaveSqlScript(AppContext& app, const QString& file, const QString& text) {
    if (!ConfirmOutputTarget(app, file))
        return false;
    QString error;
    if (!WriteTextFile(file, text, error)) {
        app.ui.ErrorBox(error);
        return false;
    }
    return true;
}
