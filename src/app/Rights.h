#pragma once

#include <QString>

// Rights of the logged-in user, from the felhasznalo row.
struct TJog {
    QString felhasznalo;     // login code
    QString felhasznalo_nev; // user's name
    bool rendszergazda = false;
    bool torzsszerkeszt = false;
    bool napzar = false;
    bool nyomtathat = false;
    bool kasszanez = false;
};
