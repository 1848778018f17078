#pragma once

#include <QDialog>
#include <QStringList>

class PreviewTextView;
class QButtonGroup;
class QPushButton;
struct AppContext;

// "Blokknyomtatás": a text list before printing, with the choice of printer
// 1 to 4. "Nyomtat" closes with OK, "Bezár" (or Esc) with cancel. "PDF
// mentése" saves the list as a PDF file and works without any printer.
class Tfrm_NyomtatKep : public QDialog {
    Q_OBJECT
public:
    Tfrm_NyomtatKep(const AppContext* app, const QStringList& lines, int printerNo, int rightEdge,
                    bool canPrint, QWidget* parent = nullptr);

    // The printer chosen, 1..4.
    int printerNo() const;

    // Writes the list to a PDF file; a failure is reported to the user.
    bool savePdf(const QString& path);

private:
    void askAndSavePdf();

    const AppContext* app_;
    QStringList lines_;
    PreviewTextView* text_;
    QButtonGroup* printers_;
    QPushButton* print_;
};
