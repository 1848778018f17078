#pragma once

#include <QString>

struct AppContext;

// Rights of the logged-in user, from the felhasznalo row. A flag is true only
// when the column holds exactly "I". The flags do not imply one another.
struct TJog {
    QString felhasznalo; // login code
    bool rendszergazda = false;
    bool torzsszerkeszt = false;
    bool napzar = false;
    bool nyomtathat = false;
    bool kasszanez = false;
    bool javithat = false;
};

// What a guarded action needs.
enum class Right {
    MasterData,     // torzsszerkeszt: master-data lists and their new/edit/delete
    Admin,          // rendszergazda
    CashView,       // rendszergazda or kasszanez: opening "Kassza"
    DayClose,       // napzar: "Nap zárása"
    Print,          // nyomtathat: the reports
    Stock,          // torzsszerkeszt or rendszergazda: goods receipts and write-offs
    BillCorrection, // javithat: "Fizetés javítása" and "Számla sztornó" of settled bills
};

bool HasRight(const TJog& jog, Right right);
// The refusal text of a right.
QString RefusalText(Right right);
// The one rights check of every guarded action: true when allowed, otherwise
// shows the refusal as an error box and returns false.
bool CheckRight(AppContext& app, Right right);
