/*
 * Creates the editors declared in CodeEditor.h. The factory function of the editor module is
 * looked up once. When the lookup gives nothing, a PlainEditor is built instead: a QPlainTextEdit
 * behind the same interface, with no wrapping and a fixed font.
 */
#include "core/ModuleLoader.h"
#include "tools/sqleditor/CodeEditor.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

// Without the module (a broken installation) the windows still work with a
// plain editor: no colouring, no line numbers.
class PlainEditor : public QPlainTextEdit, public CodeEditor {
public:
    explicit PlainEditor(QWidget* parent) : QPlainTextEdit(parent) {
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    QWidget* widget() override { return this; }
    QString text() const override { return toPlainText(); }
    void setText(const QString& text) override { setPlainText(text); }
    QString selectedText() const override {
        // QTextCursor separates selected lines with U+2029. It is turned into '\n' so the
        // selection reads like text().
        return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    void clear() override { QPlainTextEdit::clear(); }
    void setSelection(int lineFrom, int indexFrom, int lineTo, int indexTo) override {
        // at() turns a line and index into a document position. The index is clamped to the line's
        // last character, and a line past the end maps to the document's last position. Example:
        // the second line "ab" starts at 4, so index 10 gives 4 + min(10, 3-1) = 6.
        const auto at = [this](int line, int index) {
            const QTextBlock b = document()->findBlockByNumber(line);
            return b.isValid() ? b.position() + qMin(index, b.length() - 1)
                               : document()->characterCount() - 1;
        };
        QTextCursor c(document());
        c.setPosition(at(lineFrom, indexFrom));
        c.setPosition(at(lineTo, indexTo), QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
};

} // namespace

CodeEditor* MakeCodeEditor(CodeEditorKind kind, QWidget* parent) {
    // The static runs the lookup only on the first call. A failed lookup is kept too, so every
    // later call goes straight to PlainEditor.
    static const auto make =
        reinterpret_cast<MakeCodeEditorFn>(ModuleFunction(kCodeEditorModule, kMakeCodeEditor));
    if (make)
        return make(int(kind), parent);
    return new PlainEditor(parent);
}
