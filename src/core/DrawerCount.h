#pragma once

#include "core/Money.h"

#include <QMetaType>
#include <QString>
#include <array>
#include <vector>

// The forint notes and coins the drawer is counted in, largest first.
inline constexpr std::array<int, 12> kDenominations = {20000, 10000, 5000, 2000, 1000, 500,
                                                       200,   100,   50,   20,   10,   5};

// What was counted: the pieces of each denomination, in the order of
// kDenominations.
struct DrawerCountInput {
    std::array<int, kDenominations.size()> pieces{};

    Forint counted() const {
        Forint sum;
        for (size_t i = 0; i < pieces.size(); ++i)
            sum += Forint(std::int64_t(pieces[i]) * kDenominations[i]);
        return sum;
    }
};

Q_DECLARE_METATYPE(DrawerCountInput)

// One line of what the drawer should hold ("Nyitó egyenleg", "Készpénzes
// bevétel" ...).
struct DrawerFigure {
    QString label;
    Forint amount;
};

// What the count window ("Kasszazárás") is opened with. With a blind count
// the figures and the expected sum are left out: the window shows only the
// count, and the flow tells the difference once the count is typed.
struct DrawerCountQuestion {
    QString title; // the day and shift
    bool blind = false;
    std::vector<DrawerFigure> figures;
    Forint expected;
};
