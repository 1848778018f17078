#pragma once

#include "app/LanguageFiles.h"

#include <QObject>

class QWidget;
struct AppContext;

// The texts of a window under the keys of the language files: the caption,
// the named actions (".Caption" and ".Hint", and ".IconText" where a tool-bar
// button shows a shorter one), menus, labels, buttons, tick boxes, group
// boxes and tab pages (".Caption"), the buttons of radio groups (".Item0" ...)
// and the column titles of grids ("[0].Caption.Item0" ...), in the order of
// the window's children. An object without a name is keyed by its kind and
// number in the window ("Label_3.Caption"). Data is never among them: the
// status bar, and every widget marked with MarkLiveText (the board, the order
// view, totals, dates, prompts that change from call to call).
CaptionEntries WindowCaptions(QWidget* window);
// Puts the texts on the window; ".Hint" keys are left alone (they hold
// captions too).
void ApplyCaptions(QWidget* window, const CaptionEntries& entries);

// Watches every window of the program as it is shown: with the caption export
// on ("kiir") its texts go into "lang.ini", and the chosen language file
// (TBeall::Lang) puts its non-empty texts on it. The language file is read
// when the first window shows and again only when the choice changes.
class LanguageTexts : public QObject {
    Q_OBJECT
public:
    LanguageTexts(const AppContext& app, bool exportCaptions, QObject* parent = nullptr);

    // Exports (when asked) and applies the language file to one window now.
    void refresh(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The chosen language file, read once per file (every window shows
    // texts of the same file); a file that cannot be used is reported once.
    const IniFile& language();

    const AppContext& app_;
    bool export_;
    QString loadedFile_;
    IniFile loaded_;
};

// Installs the watcher on the application; it lives as a child of owner.
LanguageTexts* InstallLanguageTexts(const AppContext& app, bool exportCaptions, QObject* owner);

// "Nyelv beállítása" (frm_Lang): lists the language files; with none shows
// "Nincsenek nyelvi file-ok." and returns false. True with the chosen name.
bool ChooseLanguage(AppContext& app, QWidget* parent, QString& chosen);
