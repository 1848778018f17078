#pragma once

#include "app/Startup.h"

// The start-up services of the program: the settings file and the day cycle.
StartupServices PosStartupServices();
