/*
 * Declares the delimited-text export dialog and the function that opens it. The dialog keeps the
 * query text and field labels it was given, and exposes its file-name edit and field list.
 * options() reads the current choices, and OpenExportWindow runs it modally.
 */
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
struct AppContext;
struct ExportOptions;

// "Határolt szöveg export": the choices of an export of one query result,
// handed to the export flow.
class Tfrm_Hatarolt : public QDialog {
    Q_OBJECT
public:
    Tfrm_Hatarolt(AppContext& app, const QString& select, const QStringList& fields,
                  const QString& fileName, QWidget* parent = nullptr);

    // Reads the current choices: the trimmed file name with forward slashes, one tick per field in
    // the given order, and the radio and box states.
    ExportOptions options() const;
    QLineEdit* fileNameEdit() const { return fileName_; }
    QListWidget* fieldList() const { return fields_; }

public slots:
    // Exports with the current choices; the Start button is wired to it.
    void startExport();

private:
    void chooseFile();
    void tickAll(bool on);
    void openFile(const QString& file);

    AppContext& app_;
    QString select_;
    QStringList labels_;
    QLineEdit* fileName_;
    QListWidget* fields_;
    QButtonGroup* delimiter_;
    QButtonGroup* qualifier_;
    QCheckBox* memo_;
    QCheckBox* fieldNames_;
    QCheckBox* noHeader_;
    QCheckBox* openAfter_;
    QPushButton* start_;
    QPushButton* stop_;
    QProgressBar* bar_;
};

// An empty fileName makes the dialog propose a default name in the Documents folder.
void OpenExportWindow(AppContext& app, const QString& select, const QStringList& fields,
                      QWidget* parent, const QString& fileName = {});
