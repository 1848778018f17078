#pragma once

#include <QDialog>
#include <memory>

class QAbstractItemModel;
class QAction;
class QProgressBar;
class QTabWidget;
class QTableView;
class CodeEditor;
struct AppContext;

// The free SQL window "SQL lekérdezés" (administrators only): an SQL editor,
// the result grid and the script progress bar. Runs what is typed through the
// tools flows and opens the export window on the result.
class Tfrm_SQL : public QDialog {
    Q_OBJECT
public:
    Tfrm_SQL(AppContext& app, QWidget* parent = nullptr);
    ~Tfrm_SQL() override;

    CodeEditor* editor() const { return editor_; }
    QTableView* grid() const { return grid_; }
    QTabWidget* pages() const { return pages_; }
    QAction* action(const QString& name) const;
    // The statement the result grid shows, for the export; empty when none.
    QString resultSelect() const { return resultSelect_; }

public slots:
    void run();

private:
    QAction* addAction(const QString& name, const QString& caption,
                       const QList<QKeySequence>& keys);
    void newFile();
    void openFile();
    void saveFile();
    void exportResult();
    void showResult(std::unique_ptr<QAbstractItemModel> model, const QString& select);
    void closeResult();
    QString sqlFolder() const;

    AppContext& app_;
    CodeEditor* editor_;
    QTabWidget* pages_;
    QTableView* grid_;
    QProgressBar* bar_;
    std::unique_ptr<QAbstractItemModel> model_;
    QString resultSelect_;
    QString fileName_;
};

void OpenSqlWindow(AppContext& app, QWidget* parent);
