#pragma once

#include <QDialog>

// "Névjegy": program name and version above the maker's contact panel.
class Tfrm_Nevjegy : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Nevjegy(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
};

void ShowAbout(QWidget* parent);
