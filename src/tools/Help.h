#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class Dialogs;
struct AppContext;
struct AppPaths;

// The help menu's targets: pages and files beside the program, the maker's
// addresses (kept here, in one place) and the companion news program.
enum class HelpTarget { Index, ItemImport, Documentation, Mail, HomePage, News };

// What a target opens: a local file or an address.
QUrl HelpTargetUrl(HelpTarget target, const AppPaths& paths);

// Hands a file or address to the desktop (browser, PDF viewer, mail program).
// Tests replace it.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener& DesktopOpener();

// Opens a file or an address with its associated program. A missing file or
// a desktop that cannot open it gives a Hungarian error box. The news program
// is started instead of opened.
bool OpenHelpTarget(AppContext& app, HelpTarget target);
// True when the companion news program is there to start ("Újdonságok").
bool NewsProgramInstalled(const AppPaths& paths);
bool OpenDocument(AppContext& app, const QString& file);
