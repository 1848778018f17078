/*
 * Helpers shared by the tools tests: a Progress that records its calls and can ask for a stop, a
 * whole-file reader, a runner for outside programs that captures their output, and an insert of
 * one item row.
 */
#pragma once

#include "core/Database.h"
#include "core/SqlHelpers.h"
#include "tools/Progress.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// Progress that records what it was told and asks for a stop after a given step.
struct RecordingProgress : Progress {
    int maximum = -1;
    int last = 0;
    int steps = 0;
    int stopAfter = -1;
    bool finished = false;
    void start(int m) override { maximum = m; }
    void step(int v) override {
        last = v;
        ++steps;
    }
    // With stopAfter at 2, the request comes once step has been called twice; the default -1 never
    // asks.
    bool stopRequested() override { return stopAfter >= 0 && steps >= stopAfter; }
    void finish() override { finished = true; }
};

inline QByteArray ReadAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a program; returns its exit code and puts its standard output in out.
inline int RunTool(const QString& program, const QStringList& args, QString* out = nullptr,
                   const QString& folder = {}) {
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    // A program that does not start, or runs past two minutes, counts as exit code -1.
    if (!p.waitForFinished(120000))
        return -1;
    // Standard error follows standard output in out, so a tool's message shows in the failing
    // test's text.
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput()) +
               QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

inline void AddItem(Database& db, int key, const QString& code, const QString& name, double price) {
    ExecSql(db,
            QStringLiteral("INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, torolve) "
                           "VALUES (?, ?, ?, ?, 'N');"),
            {key, code, name, price});
}
