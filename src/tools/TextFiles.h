#pragma once

#include <QString>

// Text files the user keeps (SQL scripts, item import files): read as UTF-8
// when they are valid UTF-8, else as Windows-1250 (files of older
// installations); written as UTF-8. On failure `error` holds a Hungarian
// message with the reason.
bool ReadTextFile(const QString& file, QString& text, QString& error);
bool WriteTextFile(const QString& file, const QString& text, QString& error);
