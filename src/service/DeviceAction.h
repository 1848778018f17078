#pragma once

#include "core/AppContext.h"
#include "service/DeviceDialogs.h"

// The application object of one action a device asked for: the store,
// printers, clock and workstation settings of the program, the shared
// settings and the open business day and shift as the store has them now
// (another till may have changed them), and DeviceDialogs in place of the
// windows. Throws DbError.
class DeviceAction {
public:
    explicit DeviceAction(AppContext& program);
    DeviceAction(const DeviceAction&) = delete;
    DeviceAction& operator=(const DeviceAction&) = delete;

    AppContext& app() { return app_; }
    DeviceDialogs& ui() { return ui_; }

private:
    DeviceDialogs ui_;
    AppContext app_;
};
