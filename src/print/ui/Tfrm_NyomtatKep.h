#pragma once

#include <QDialog>
#include <QStringList>

class PreviewTextView;
class QButtonGroup;
class QPushButton;
struct AppContext;

// "Blokknyomtatás": a text list before printing, with the choice of printer
// 1 to 4. "Nyomtat" closes with OK, "Bezár" (or Esc) with cancel.
class Tfrm_NyomtatKep : public QDialog {
    Q_OBJECT
public:
    Tfrm_NyomtatKep(const AppContext* app, const QStringList& lines, int printerNo, int rightEdge,
                    bool canPrint, QWidget* parent = nullptr);

    // The printer chosen, 1..4.
    int printerNo() const;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    const AppContext* app_;
    PreviewTextView* text_;
    QButtonGroup* printers_;
    QPushButton* print_;
    bool placed_ = false;
};
