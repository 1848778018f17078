#pragma once

#include <QString>

class QIODevice;

// Writes an OLE2 compound file (version 3, 512-byte sectors) holding one
// stream, as the Excel 97 worksheet format needs it ("Workbook"). The stream's
// bytes come from a device of the given size; streams shorter than 4096 bytes
// are padded so that no mini stream is needed. Files whose allocation table
// outgrows the header get the extra allocation sectors (DIFAT). Returns an
// empty text on success, else the reason.
QString WriteCompoundFile(QIODevice& out, const QString& streamName, QIODevice& stream,
                          qint64 streamSize);
