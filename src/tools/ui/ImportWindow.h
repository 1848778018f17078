#pragma once

#include <QDialog>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class CodeEditor;
struct AppContext;
struct ImportColumn;

// "Cikktörzs frissítés": loads an item file (local or downloaded over HTTP)
// into its editor, shows the header's tick list and runs the item import on
// the edited text.
class Tfrm_CikktorzsFrissit : public QDialog {
    Q_OBJECT
public:
    Tfrm_CikktorzsFrissit(AppContext& app, QWidget* parent = nullptr);

    CodeEditor* editor() const { return editor_; }
    QListWidget* tickList() const { return ticks_; }
    QLineEdit* localPath() const { return localPath_; }
    QLineEdit* link() const { return link_; }
    QLineEdit* httpPath() const { return httpPath_; }
    QCheckBox* onlyNew() const { return onlyNew_; }
    QButtonGroup* access() const { return access_; }

    // Loads a file into the editor and rebuilds the tick list from its header.
    bool loadFile(const QString& file);

public slots:
    void startImport();
    void download();

private:
    void chooseLocal();
    void chooseTarget();
    void accessChanged();
    void rebuildTicks();
    std::vector<ImportColumn> columns() const;

    AppContext& app_;
    QButtonGroup* access_;
    QLineEdit* localPath_;
    QLineEdit* link_;
    QLineEdit* httpPath_;
    QCheckBox* onlyNew_;
    QPushButton* start_;
    QPushButton* download_;
    QListWidget* ticks_;
    QTabWidget* pages_;
    CodeEditor* editor_;
    QProgressBar* bar_;
};

// The log window "Napló" of an import.
void ShowImportLog(const QStringList& lines, QWidget* parent);

void OpenItemImport(AppContext& app, QWidget* parent);
