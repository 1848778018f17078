#include "core/BoundKeys.h"
#include "core/DbError.h"

#include <gtest/gtest.h>

// The placeholders come in a few fixed lengths; the padding repeats the last
// key, so the IN list matches exactly the keys given.
TEST(BoundKeys, PadsToAFewLengthsWithTheLastKey) {
    struct Case {
        int count;
        int length;
    };
    for (const Case c : {Case{1, 8}, Case{8, 8}, Case{9, 16}, Case{20, 32}, Case{500, 512}}) {
        QList<int> keys;
        for (int i = 0; i < c.count; ++i)
            keys << 100 + 3 * i;
        const BoundKeys b(keys);
        EXPECT_EQ(b.values.size(), c.length) << c.count;
        EXPECT_EQ(b.placeholders.count(QLatin1Char('?')), c.length) << c.count;
        for (int i = 0; i < c.length; ++i)
            EXPECT_EQ(b.values[i].toInt(), keys[std::min(i, c.count - 1)]) << c.count << " " << i;
    }
    EXPECT_EQ(BoundKeys({}).placeholders, QStringLiteral("NULL"));
    EXPECT_THROW(BoundKeys(QList<int>(BoundKeys::kMaxBoundKeys + 1, 1)), DbError);
}
