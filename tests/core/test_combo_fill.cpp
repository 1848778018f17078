#include "TestDataFolder.h"
#include "core/ListSource.h"
#include "core/SqlHelpers.h"
#include "core/ui/ComboFill.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

QStringList Items(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}

} // namespace

// The first item (when given) and the first column of every row, in result
// order, null as empty text; a fixed list selects its first item, an
// editable box keeps what was typed.
TEST(ComboFill, FirstItemRowsAndSelection) {
    TestDataFolder t;
    ExecSql(t.db, "INSERT INTO mert (mert, mert_nev) VALUES (1, 'liter'), (2, 'adag'), (3, NULL);");
    const ListQuery none{"SELECT mert_nev FROM mert WHERE mert = 99;", {}};
    const ListQuery names{"SELECT mert_nev FROM mert ORDER BY mert;", {}};
    struct Case {
        const ListQuery* query;
        QString first;
        bool editable;
        QStringList items;
        QString shown;
    };
    const Case cases[] = {
        {&none, "(mind)", false, {"(mind)"}, "(mind)"},
        {&none, {}, false, {}, {}},
        {&names, {}, false, {"liter", "adag", ""}, "liter"},
        {&names, "(mind)", false, {"(mind)", "liter", "adag", ""}, "(mind)"},
        {&names, "(mind)", true, {"(mind)", "liter", "adag", ""}, "gépelt"},
    };
    for (const Case& c : cases) {
        QComboBox box;
        box.setEditable(c.editable);
        box.addItems({"régi 1", "régi 2"});
        box.setCurrentIndex(1);
        if (c.editable)
            box.setEditText("gépelt");
        FillComboFromSql(&box, t.db, *c.query, c.first);
        EXPECT_EQ(Items(box), c.items) << c.first.toStdString() << c.editable;
        EXPECT_EQ(box.currentText(), c.shown) << c.first.toStdString() << c.editable;
        if (!c.editable) {
            EXPECT_EQ(box.currentIndex(), c.items.isEmpty() ? -1 : 0);
        }
    }
}
