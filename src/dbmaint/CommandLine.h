#pragma once

#include <QStringList>
#include <QTextStream>

// The command line of the maintenance program, for scripts and first set-up.
// Returns the process exit code; messages are Hungarian.
int RunDbmaintCommandLine(const QStringList& args, QTextStream& in, QTextStream& out,
                          QTextStream& err);

// Adds the user with every right, or resets an existing one's password and
// rights. Throws DbError.
void AddAdministrator(const QString& dataFolder, const QString& code, const QString& password);
