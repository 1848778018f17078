#pragma once

#include "app/Startup.h"

// The start-up services of the program: the settings file and the day cycle.
StartupServices PosStartupServices();

#include <functional>

// Runs build once, just after the first window of the start-up (the login or
// the first administrator) has been painted, so that the user sees that
// window at once and types while the rest is built. With ZO_BENCH_LOGIN_QUIT
// set in the environment the program ends there instead (exit status 0): the
// benchmarks time the way to the login window with it.
void BuildAfterFirstWindowPainted(std::function<void()> build);
