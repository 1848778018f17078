// The module zelmoone-codeeditor: the editors of the SQL and import windows
// on QScintilla (see CodeEditor.h). It uses only Qt and QScintilla.
#include "tools/sqleditor/CodeEditor.h"

#include <QColor>
#include <QFontDatabase>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace {

// SciEditor is both the QScintilla widget and the CodeEditor interface, so widget() returns the
// object itself and each interface method forwards to the QsciScintilla method of the same name.
class SciEditor : public QsciScintilla, public CodeEditor {
public:
    // Only the Text kind returns early with a fixed-pitch font and a line-number margin. Every
    // other kind gets the SQL lexer, its colours, the current-line band and the actions context
    // menu.
    SciEditor(CodeEditorKind kind, QWidget* parent) : QsciScintilla(parent) {
        const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        setUtf8(true);
        setMarginType(0, QsciScintilla::NumberMargin);
        setMarginLineNumbers(0, true);
        if (kind == CodeEditorKind::Text) {
            setFont(mono);
            // The margin is as wide as the text "00000", which leaves room for line numbers of
            // five digits.
            setMarginWidth(0, QStringLiteral("00000"));
            return;
        }
        // The lexer is parented to the editor, so it is deleted with it. It gets the fixed font
        // itself because, once a lexer is set, the text is drawn in the lexer's style fonts.
        auto* lexer = new QsciLexerSQL(this);
        lexer->setDefaultFont(mono);
        lexer->setFont(mono);
        for (int style : {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine,
                          QsciLexerSQL::CommentDoc, QsciLexerSQL::CommentLineHash})
            lexer->setColor(Qt::darkGreen, style);
        lexer->setColor(Qt::blue, QsciLexerSQL::Number);
        lexer->setColor(Qt::red, QsciLexerSQL::SingleQuotedString);
        lexer->setColor(Qt::red, QsciLexerSQL::DoubleQuotedString);
        setLexer(lexer);
        setMarginsFont(mono);
        setMarginWidth(0, QStringLiteral("00000"));
        setCaretLineVisible(true);
        setCaretLineBackgroundColor(QColor(232, 242, 254));
        setSelectionBackgroundColor(QColor(192, 192, 192));
        setSelectionForegroundColor(Qt::black);
        // With ActionsContextMenu, a right click lists only the QActions added to this widget, not
        // QScintilla's own menu.
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    QWidget* widget() override { return this; }
    QString text() const override { return QsciScintilla::text(); }
    void setText(const QString& text) override { QsciScintilla::setText(text); }
    QString selectedText() const override { return QsciScintilla::selectedText(); }
    void clear() override { QsciScintilla::clear(); }
    void setSelection(int lineFrom, int indexFrom, int lineTo, int indexTo) override {
        QsciScintilla::setSelection(lineFrom, indexFrom, lineTo, indexTo);
    }
};

} // namespace

// The name is exported unmangled so that a lookup by the string kMakeCodeEditor finds it. The int
// goes unchecked to CodeEditorKind, so any value but 1 gets the SQL setup. The new editor is a
// child of parent.
extern "C" Q_DECL_EXPORT CodeEditor* zo_make_code_editor(int kind, QWidget* parent) {
    return new SciEditor(static_cast<CodeEditorKind>(kind), parent);
}
