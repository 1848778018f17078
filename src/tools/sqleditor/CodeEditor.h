#pragma once

#include <QString>

class QWidget;

// The text editor of the SQL window and of the item import window: the
// editing component (QScintilla) lives in the module zelmoone-codeeditor
// (CodeEditorModule.cpp), opened when one of these windows first opens.
class CodeEditor {
public:
    virtual ~CodeEditor() = default;
    // The editor's widget, owned by its parent.
    virtual QWidget* widget() = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual QString selectedText() const = 0;
    virtual void clear() = 0;
    // Selects from (line, index) to (line, index), counted from 0.
    virtual void setSelection(int lineFrom, int indexFrom, int lineTo, int indexTo) = 0;
};

enum class CodeEditorKind {
    Sql = 0,  // SQL colouring, line numbers, the current line marked
    Text = 1, // plain text with line numbers
};

// The module's one function: a new editor of that kind, child of parent (its
// widget is deleted with the parent).
using MakeCodeEditorFn = CodeEditor* (*)(int kind, QWidget* parent);
inline constexpr char kCodeEditorModule[] = "zelmoone-codeeditor";
inline constexpr char kMakeCodeEditor[] = "zo_make_code_editor";

// An editor from the module; nullptr when the module cannot be opened.
CodeEditor* MakeCodeEditor(CodeEditorKind kind, QWidget* parent);
