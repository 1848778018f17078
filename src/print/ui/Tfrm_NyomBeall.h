#pragma once

#include "print/PrinterList.h"

#include <QDialog>

class PrinterTableModel;
class QAction;
class QLabel;
class QTableView;
struct AppContext;

// "Nyomtatók": the workstation's printer list, read-only grid with the
// actions new, delete, up, down and close.
class Tfrm_NyomBeall : public QDialog {
    Q_OBJECT
public:
    Tfrm_NyomBeall(AppContext& app, PrinterList list, QWidget* parent = nullptr);

    const PrinterList& list() const { return list_; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void afterChange();
    void syncCursor();
    void showPosition();
    void fitColumns();

    AppContext& app_;
    PrinterList list_;
    PrinterTableModel* model_;
    QTableView* grid_;
    QLabel* position_;
};

// Opens the printers window over the list of the printer list file and writes
// the list back however the window closes.
void OpenPrinterSettings(AppContext& app, QWidget* parent);
// The main window's "Nyomtatók beállítása" (aNyomBeall): the printers window,
// then the reminder that the changes work after a restart.
void RunPrinterSettings(AppContext& app, QWidget* parent);
