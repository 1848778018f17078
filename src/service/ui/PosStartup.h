#pragma once

#include "app/Startup.h"

class Tfrm_Main;

// The start-up services of the program: the settings file, the login and
// first-administrator windows over the main window, the database settings and
// printer 1.
StartupServices PosStartupServices(Tfrm_Main& w);
