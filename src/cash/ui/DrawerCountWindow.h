#pragma once

#include "core/DrawerCount.h"
#include "core/ui/InputDialog.h"

#include <vector>

class QLabel;
class QLineEdit;

// "Kasszazárás": a pieces field per denomination (20 000 Ft ... 5 Ft) with
// the value of each row and the counted sum in large type as it is typed;
// beside them what the drawer should hold, unless the count is blind. Enter
// moves to the next field, Ctrl+Enter or "Rendben" ends the count, Esc
// cancels.
class DrawerCountWindow : public InputDialog {
public:
    DrawerCountWindow(QtDialogs& ui, const DrawerCountQuestion& question,
                      const DrawerCountInput& start);

    DrawerCountInput count() const;

private:
    void showSum();

    DrawerCountQuestion question_;
    std::vector<QLineEdit*> pieces_;
    std::vector<QLabel*> values_;
    QLabel* sum_ = nullptr;
};

// Shows the window modally, opened with input; on "Rendben" input gets the count.
bool AskDrawerCountWindow(QtDialogs& ui, const DrawerCountQuestion& question,
                          DrawerCountInput& input);
