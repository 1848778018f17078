/*
 * Builds a per-request application context that shares the program's database, clock, paths and
 * printer, rereads the stored settings, and adopts whichever day and shift the store has open.
 */
#include "service/DeviceAction.h"

#include "app/DbSettings.h"
#include "service/DayCycle.h"

DeviceAction::DeviceAction(AppContext& program) : app_(program.db, ui_) {
    app_.beall = program.beall;
    app_.jog = program.jog;
    app_.clock = program.clock;
    app_.paths = program.paths;
    app_.printer = program.printer;
    ReadDbSettings(app_.db, app_.beall);
    QDate day;
    int shift = -1;
    if (FindOpenShift(app_.db, day, shift)) {
        app_.state.BusinessDate = day;
        app_.state.CurrentShift = shift;
    }
    app_.state.DayClosed = false;
}
