#pragma once

// Writes small tables of the old table engine with pxlib's own writer, so the
// import tests build their old data folders themselves.

#include "core/Win1250.h"

#include <QDate>
#include <QFile>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdlib>
#include <cstring>
#include <vector>
// The library's header has no C++ linkage of its own.
extern "C" {
#include <paradox.h>
}

struct OldField {
    const char* name;
    char type; // pxfAlpha, pxfLong, pxfNumber, pxfDate, pxfTime, pxfMemoBLOb ...
    int length;
};

// Writes `file` (and, with a memo field, the ".MB" beside it). Values in
// field order: QString, integer, double, QDate, QTime; a null QVariant leaves
// the field empty. Returns false when pxlib refused.
inline bool WriteOldTable(const QString& file, const std::vector<OldField>& fields,
                          const std::vector<std::vector<QVariant>>& rows) {
    pxdoc_t* doc = PX_new();
    // pxlib takes the field array over and frees it with the document.
    auto* defs = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * fields.size(), ""));
    bool memo = false;
    for (size_t i = 0; i < fields.size(); ++i) {
        defs[i].px_fname = static_cast<char*>(doc->malloc(doc, strlen(fields[i].name) + 1, ""));
        strcpy(defs[i].px_fname, fields[i].name);
        defs[i].px_ftype = fields[i].type;
        defs[i].px_flen = fields[i].length;
        defs[i].px_fdc = 0;
        memo = memo || fields[i].type == pxfMemoBLOb;
    }
    const QByteArray name = QFile::encodeName(file);
    if (PX_create_file(doc, defs, int(fields.size()), name.constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(doc);
        return false;
    }
    PX_set_parameter(doc, "codepage", "1250");
    pxblob_t* blob = nullptr;
    if (memo) {
        blob = PX_new_blob(doc);
        QByteArray mb = name;
        mb.chop(2);
        mb += "MB";
        if (PX_create_blob_file(blob, mb.constData()) < 0)
            return false;
        doc->px_blob = blob;
    }
    std::vector<char> record(size_t(PX_get_recordsize(doc)));
    bool ok = true;
    for (const auto& row : rows) {
        std::fill(record.begin(), record.end(), 0);
        char* at = record.data();
        for (size_t i = 0; i < fields.size(); ++i) {
            const QVariant& v = row[i];
            const int len = fields[i].length;
            if (!v.isNull()) {
                switch (fields[i].type) {
                case pxfAlpha: {
                    QByteArray text = ToWin1250(v.toString());
                    PX_put_data_alpha(doc, at, len, text.data());
                    break;
                }
                case pxfLong:
                    PX_put_data_long(doc, at, len, v.toInt());
                    break;
                case pxfShort:
                    PX_put_data_short(doc, at, len, short(v.toInt()));
                    break;
                case pxfNumber:
                case pxfCurrency:
                    PX_put_data_double(doc, at, len, v.toDouble());
                    break;
                case pxfDate: {
                    const QDate d = v.toDate();
                    PX_put_data_long(
                        doc, at, len,
                        int(PX_GregorianToSdn(d.year(), d.month(), d.day()) - 1721425));
                    break;
                }
                case pxfTime:
                    PX_put_data_long(doc, at, len, v.toTime().msecsSinceStartOfDay());
                    break;
                case pxfMemoBLOb: {
                    QByteArray text = ToWin1250(v.toString());
                    PX_put_data_blob(doc, at, len, text.data(), int(text.size()));
                    break;
                }
                default:
                    break;
                }
            }
            at += len;
        }
        ok = ok && PX_put_record(doc, record.data()) >= 0;
    }
    if (blob) {
        PX_close_blob(blob);
        PX_delete_blob(blob);
        doc->px_blob = nullptr;
    }
    PX_close(doc);
    PX_delete(doc);
    return ok;
}
