#pragma once

#include <QString>
#include <QStringList>

// Writes a text list as a PDF file: the lines in a fixed-pitch font, one
// column wide, as many A4 pages as they need. False when the file cannot be
// written.
bool WriteTextPdf(const QString& path, const QStringList& lines);
