#pragma once

#include <QWidget>

class QTimer;

// The splash window shown with the main window: borderless, on top, 600 x 200,
// centred. After one second it fades (every 21 ms the opacity drops by 10 of
// 255) and closes itself at 33 or less. It takes no input.
class Tfrm_Logo : public QWidget {
    Q_OBJECT
public:
    Tfrm_Logo();

    int alpha() const { return alpha_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void fadeStep();

    int alpha_ = 255;
    QTimer* fade_;
};

// Shows a new splash window that frees itself.
void ShowSplash();
