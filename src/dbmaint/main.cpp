/*
 * Runs the command line on the process's standard streams and returns its result as the exit code.
 */
#include "dbmaint/CommandLine.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int rc = RunDbmaintCommandLine(app.arguments().mid(1), in, out, err);
    out.flush();
    err.flush();
    return rc;
}
