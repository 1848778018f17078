/*
 * Maps each guarded action to the user's flags and shows the refusal in an error box when the
 * needed flag is not set; cash view and stock accept either of two flags.
 */
#include "core/Rights.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"

bool HasRight(const TJog& jog, Right right) {
    switch (right) {
    case Right::MasterData:
        return jog.torzsszerkeszt;
    case Right::Admin:
        return jog.rendszergazda;
    case Right::CashView:
        return jog.rendszergazda || jog.kasszanez;
    case Right::DayClose:
        return jog.napzar;
    case Right::Print:
        return jog.nyomtathat;
    case Right::Stock:
        return jog.torzsszerkeszt || jog.rendszergazda;
    case Right::BillCorrection:
        return jog.javithat;
    }
    return false;
}

QString RefusalText(Right right) {
    // Day close has its own, shorter refusal; every other right shares one text.
    return right == Right::DayClose ? QStringLiteral("Nincs hozzá jogosultság")
                                    : QStringLiteral("Nincs jogosultság a művelethez.");
}

bool CheckRight(AppContext& app, Right right) {
    if (HasRight(app.jog, right))
        return true;
    app.ui.ErrorBox(RefusalText(right));
    return false;
}
