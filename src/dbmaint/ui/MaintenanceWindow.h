#pragma once

#include "core/ui/QtDialogs.h"
#include "dbmaint/MaintenanceView.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The message boxes of the maintenance program; it opens no lists or previews.
class MaintenanceDialogs : public QtDialogs {
public:
    using QtDialogs::QtDialogs;
    bool ShowTextPreview(const QStringList&, int&, int, bool) override { return false; }
    bool ShowReportPreview(const RenderedReport&, QString&) override { return false; }
    bool AskLogin(const LoginCheck&) override { return false; }
    bool AskFirstAdmin(const FirstAdminCreate&) override { return false; }
    Picked Pick(PickList, int) override { return {}; }
};

// The maintenance program's one window: the data folder, the version change,
// the maintenance and close buttons, the instructions, the status line and
// the progress bars. The work itself is done by the flows.
class MaintenanceWindow : public QDialog, public MaintenanceView {
public:
    // ui: where messages go (the window's own message boxes when null).
    explicit MaintenanceWindow(const QString& dataFolder, QWidget* parent = nullptr,
                               Dialogs* ui = nullptr);

    QString dataFolder() const;
    void runVersionChange();
    void runMaintenance();
    // Takes the old program's data folder over into the folder of the field
    // (asked for with a folder chooser by the button).
    void runImport(const QString& oldFolder);
    // Restores a backup archive into the folder (or server) of the field,
    // after the user confirmed it (asked for with a file chooser by the
    // button).
    void runRestore(const QString& archive);

    void status(const QString& text) override;
    void start(int maximum) override;
    void step(int value) override;
    void subStep(int value, int maximum) override;
    void finish() override;

private:
    void setBusy(bool busy);
    QString backupFolderGuess() const;

    MaintenanceDialogs dialogs_;
    Dialogs& ui_;
    QLineEdit* folder_;
    QPushButton* upgrade_;
    QPushButton* repair_;
    QPushButton* close_;
    QPushButton* import_;
    QPushButton* restore_;
    QCheckBox* ignoreStale_;
    QLabel* status_;
    QProgressBar* progress_;
    QProgressBar* balances_;
};
