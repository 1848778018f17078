/*
 * Asks where to write a ZIP backup, starting from the proposed name, then runs the backup behind a
 * window-modal progress dialog and returns its outcome.
 */
#include "tools/ui/ToolActions.h"

#include "core/AppContext.h"
#include "tools/Backup.h"
#include "tools/ui/BarProgress.h"

#include <QDir>
#include <QFileDialog>
#include <QProgressBar>
#include <QProgressDialog>

bool RunBackup(AppContext& app, QWidget* parent) {
    const QString proposed = ProposeBackupName(app);
    // No proposal means no backup and a false result.
    if (proposed.isEmpty())
        return false;
    QFileDialog dlg(parent, QStringLiteral("Adatbázis mentése"), QFileInfo(proposed).absolutePath(),
                    QStringLiteral("ZIP archívumok (*.zip)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("zip"));
    // The backup itself asks before replacing a file, in Hungarian.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.selectFile(proposed);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;

    // A null cancel text leaves the progress dialog without a cancel button.
    QProgressDialog wait(QStringLiteral("Adatbázis mentése..."), QString(), 0, 100, parent);
    wait.setWindowTitle(QStringLiteral("Adatbázis mentése"));
    wait.setWindowModality(Qt::WindowModal);
    // A zero minimum duration shows the dialog at once.
    wait.setMinimumDuration(0);
    auto* bar = new QProgressBar(&wait);
    wait.setBar(bar);
    wait.show();
    BarProgress progress(bar);
    const bool ok = BackupDataFolder(app, dlg.selectedFiles().first(), progress);
    wait.close();
    return ok;
}
