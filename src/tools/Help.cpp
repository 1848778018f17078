/*
 * Turns the help menu's targets into local files or addresses and opens them through a replaceable
 * desktop opener. HelpTargetUrl maps each target to a URL, looking for files beside the program
 * first and in an installed share folder second. OpenHelpTarget passes every target but News to
 * OpenUrl, which checks that a local file exists before handing it to the desktop. News is started
 * as a separate process instead.
 */
#include "tools/Help.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrlQuery>

namespace {

const char* const kSupportMail = "tamogatas@morvik.hu";
const char* const kHomePage = "https://www.morvik.hu/";
const char* const kMailSubject = "Zelmo.One program";

// A file beside the program; an installed program (bin/) finds the files
// the package put into share/zelmoone instead.
QString Beside(const QString& folder, const QString& relative) {
    const QString beside = QDir(folder).filePath(relative);
    const QString installed =
        QDir::cleanPath(QDir(folder).filePath(QStringLiteral("../share/zelmoone/") + relative));
    // The installed path is used only when the file is missing beside the program and present
    // there; otherwise the path beside the program is returned even if missing, so an error names
    // that path.
    return !QFileInfo::exists(beside) && QFileInfo::exists(installed) ? installed : beside;
}

bool OpenUrl(AppContext& app, const QUrl& url) {
    // Checking first gives a message naming the missing file rather than a generic failure from
    // the desktop.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        app.ui.ErrorBox(QStringLiteral("A file nem található:\r\n") +
                        QDir::toNativeSeparators(url.toLocalFile()));
        return false;
    }
    if (!DesktopOpener()(url)) {
        app.ui.ErrorBox(
            QStringLiteral("Nem sikerült megnyitni, nincs hozzá rendelt program:\r\n") +
            (url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString()));
        return false;
    }
    return true;
}

} // namespace

QUrl HelpTargetUrl(HelpTarget target, const AppPaths& paths) {
    switch (target) {
    case HelpTarget::Index:
        return QUrl::fromLocalFile(Beside(paths.programFolder, QStringLiteral("Help/index.htm")));
    case HelpTarget::ItemImport: {
        // The import's page is looked for in the settings folder first (an
        // owner's own page there wins), then where the other pages are.
        const QString page = QStringLiteral("Help/cikktorzsfrissit.htm");
        const QString own = QDir(paths.settingsFolder).filePath(page);
        // An empty settings folder skips the own page, since QDir would otherwise resolve the page
        // against the working directory.
        return QUrl::fromLocalFile(!paths.settingsFolder.isEmpty() && QFileInfo::exists(own)
                                       ? own
                                       : Beside(paths.programFolder, page));
    }
    case HelpTarget::Documentation:
        return QUrl::fromLocalFile(Beside(paths.programFolder, QStringLiteral("Docs/Tobrin.pdf")));
    case HelpTarget::Mail: {
        // The subject is added as a query item so QUrl encodes its blank.
        QUrl url(QStringLiteral("mailto:") + QLatin1String(kSupportMail));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("subject"), QLatin1String(kMailSubject));
        url.setQuery(q);
        return url;
    }
    case HelpTarget::HomePage:
        return QUrl(QLatin1String(kHomePage));
    case HelpTarget::News:
        return QUrl::fromLocalFile(Beside(paths.programFolder, QStringLiteral("Ujdonsag")));
    }
    // Reached only with a value outside the enumerators; the empty URL is not a local file.
    return {};
}

UrlOpener& DesktopOpener() {
    // A function-local static, so a replacement assigned by tests stays in effect for every later
    // call in the process.
    static UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

bool OpenDocument(AppContext& app, const QString& file) {
    // A relative name is made absolute against the working directory before it becomes a file URL.
    return OpenUrl(app, QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

bool NewsProgramInstalled(const AppPaths& paths) {
    const QFileInfo program(HelpTargetUrl(HelpTarget::News, paths).toLocalFile());
    // Unlike OpenHelpTarget, which checks only isExecutable, this also requires a regular file, so
    // a folder of that name does not count.
    return program.isFile() && program.isExecutable();
}

bool OpenHelpTarget(AppContext& app, HelpTarget target) {
    const QUrl url = HelpTargetUrl(target, app.paths);
    if (target != HelpTarget::News)
        return OpenUrl(app, url);
    // The news program is a companion program, not part of this system.
    const QString program = url.toLocalFile();
    if (!QFileInfo(program).isExecutable()) {
        app.ui.ErrorBox(QStringLiteral("Az Újdonságok program nincs telepítve:\r\n") +
                        QDir::toNativeSeparators(program));
        return false;
    }
    // Started detached, with the program folder as its working directory, so it runs on its own
    // after this call returns.
    if (!QProcess::startDetached(program, {}, app.paths.programFolder)) {
        app.ui.ErrorBox(QStringLiteral("Az Újdonságok program nem indítható:\r\n") +
                        QDir::toNativeSeparators(program));
        return false;
    }
    return true;
}
