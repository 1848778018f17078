#pragma once

// Shared pieces of the fuzz targets: a Qt application object (the SQL and
// image plugins want one) and a check that stops the run with a message.

#include <QByteArray>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

inline void StartQt() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

// Five bytes have no letter in Windows-1250: they read as U+FFFD and can only
// be written back as "?", so a round trip cannot hold for them.
inline bool HasUndefinedWin1250(const QByteArray& bytes) {
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
            return true;
    }
    return false;
}

// A broken promise of the code under test: libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
