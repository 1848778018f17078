#pragma once

#include <QString>

struct AppContext;
class QWidget;

// "Szobák": the rooms list, positioned on the room with the key; in select
// mode returns the chosen room's key ("Elfogad"), else -1. With occupiedOnly
// only the rooms a guest stays in are listed.
int OpenRoomList(AppContext& app, int key, bool selectMode, bool occupiedOnly = false,
                 QWidget* parent = nullptr);
// As OpenRoomList; on a choice name receives the room's name. A picker of
// occupied rooms with none to show says so instead of opening, and a room
// added in it ("Új sor", free and so not listed) is explained.
int PickRoomNamed(AppContext& app, int key, bool selectMode, QString& name, bool occupiedOnly,
                  QWidget* parent = nullptr);
// "Szoba egyenleg": the unpaid charges of a room, with "Nyomtat" and "Kifizet".
void OpenRoomAccount(AppContext& app, int szoba, QWidget* parent = nullptr);
// "Szobafoglalások": the booking grid of the days ahead.
void OpenBookingGrid(AppContext& app, QWidget* parent = nullptr);
