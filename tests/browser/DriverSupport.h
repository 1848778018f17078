#pragma once

// What the till drivers of the browser tests share: their own store (a folder,
// or a database on the test server) and their answers, one JSON line each.

#include "TestEngine.h"
#include "core/DataFolder.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <memory>

inline void Say(const QJsonObject& o) {
    std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// A new empty store for one run of a driver; it goes with the object.
struct DriverStore {
    QTemporaryDir dir;
    std::unique_ptr<TestServerDatabase> server;
    QString location;

    // False (and the reason on stderr) when no store could be made.
    bool create() {
        try {
            if (TestOnServer()) {
                server = std::make_unique<TestServerDatabase>(true);
                location = server->uri();
            } else {
                location = QDir(dir.path()).filePath(QStringLiteral("Data"));
                CreateDataFolder(location);
            }
            return true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "no store: %s\n", e.what());
            return false;
        }
    }
};
