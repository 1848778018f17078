#pragma once

#include "core/ui/InputDialog.h"

class QButtonGroup;

// ChooseFromList: a titled group of radio buttons.
class Tfrm_Radio : public InputDialog {
public:
    Tfrm_Radio(QtDialogs& ui, const QString& caption, const QStringList& items, int initialIndex);
    // The chosen item (from 0) or -1 when none is chosen.
    int chosen() const;

private:
    QButtonGroup* group_;
};
