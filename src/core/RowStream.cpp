#include "core/RowStream.h"

#include "core/Database.h"

#include <atomic>

RowStream::RowStream(Database& db, const QString& select, int sliceRows)
    : db_(db), sliceRows_(sliceRows > 0 ? sliceRows : 1) {
    if (!db.isServer()) {
        query_ = db.exec(select);
        record_ = query_.record();
        lastSlice_ = true;
        return;
    }
    static std::atomic<int> serial{0};
    cursor_ = QStringLiteral("zo_rows_%1").arg(++serial);
    // WITH HOLD keeps the cursor after the statement's own transaction ends;
    // the server keeps the rows, not this process.
    db.run(QStringLiteral("DECLARE %1 NO SCROLL CURSOR WITH HOLD FOR %2").arg(cursor_, select));
    fetch();
    record_ = query_.record();
}

RowStream::~RowStream() {
    try {
        close();
    } catch (...) {
        // The connection is gone; the server dropped the cursor with it.
    }
}

void RowStream::fetch() {
    query_ = db_.exec(QStringLiteral("FETCH %1 FROM %2").arg(sliceRows_).arg(cursor_));
    rowsInSlice_ = 0;
    lastSlice_ = query_.size() >= 0 && query_.size() < sliceRows_;
}

bool RowStream::next() {
    if (query_.next()) {
        ++rowsInSlice_;
        return true;
    }
    if (cursor_.isEmpty() || lastSlice_ || rowsInSlice_ == 0)
        return false;
    fetch();
    if (!query_.next())
        return false;
    ++rowsInSlice_;
    return true;
}

void RowStream::close() {
    query_.finish();
    if (cursor_.isEmpty())
        return;
    const QString name = cursor_;
    cursor_.clear();
    db_.run(QStringLiteral("CLOSE %1").arg(name));
}
