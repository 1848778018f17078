#pragma once

#include <QDialog>

// "Névjegy": program name and version above the maker's contact panel.
class Tfrm_Nevjegy : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Nevjegy(QWidget* parent = nullptr, int fontSize = 0);

protected:
    void showEvent(QShowEvent* e) override;
};

// fontSize: the dialog font size of the workstation (0 keeps the default).
void ShowAbout(QWidget* parent, int fontSize = 0);
