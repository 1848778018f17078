#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "service/DayCycle.h"
#include "service/ui/MainActionWiring.h"
#include "service/ui/MainWindow.h"
#include "service/ui/TablePanel.h"
#include "service/ui/TablePanelWiring.h"

#include <QAction>
#include <QLabel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

QStringList menuTexts(QWidget* grid) {
    QStringList out;
    for (QAction* a : grid->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

TEST(MainWindowBoard, PanelFollowsTheDayAndCarriesThePopupMenus) {
    TestDataFolder f;
    ExecSql(f.db, QStringLiteral("INSERT INTO asztal (asztal, asztal_nev, foglalt, torolve) VALUES "
                                 "(1, 'ASZTAL 1', 'N', 'N');"));
    Tfrm_Main w(f.app);
    WireMainActions(w);
    TablePanel* panel = InstallTablePanel(w);
    ASSERT_EQ(w.centralArea(), panel);
    OpenTablePanel(*panel);
    EXPECT_EQ(panel->board()->model()->rowCount(), 1);

    // No day open yet: the day group is off, "Új nap létrehozás" is on.
    w.updateActionStates();
    EXPECT_FALSE(w.action(QStringLiteral("aNapLezar"))->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("aUjNap"))->isEnabled());

    // "Új nap létrehozás" opens the day and the title strip follows.
    f.app.jog.napzar = true;
    f.ui.dayAndShift(QDate(2011, 1, 5), 2);
    w.runAction(QStringLiteral("aUjNap"));
    EXPECT_TRUE(w.action(QStringLiteral("aNapLezar"))->isEnabled());
    const QStringList strip = [&] {
        QStringList t;
        for (QLabel* l : panel->findChildren<QLabel*>())
            t << l->text();
        return t;
    }();
    EXPECT_TRUE(strip.contains(QStringLiteral(" Nyitott")));
    EXPECT_TRUE(strip.contains(QStringLiteral("2011.január.05 - 2. műszak")));

    // Closing the day locks the day group again.
    f.ui.confirm(true);
    w.runAction(QStringLiteral("aNapLezar"));
    EXPECT_TRUE(f.app.state.DayClosed);
    EXPECT_FALSE(w.action(QStringLiteral("aNapLezar"))->isEnabled());

    EXPECT_EQ(menuTexts(panel->board()),
              QStringList({"Leülnek", "Fizet,szabad", "Fizet, asztal még nem szabad", "-", "Tobrin",
                           "-", "Vendég átül", "Megbont", "-", "Kedvezmény", "Szervizdíj most"}));
    EXPECT_EQ(menuTexts(panel->orderView()),
              QStringList({"Új rendelés", "Töröl", "-", "Leülnek", "Fizet,szabad",
                           "Fizet, asztal még nem szabad", "-", "Kedvezmény", "Csak ebből",
                           "Szervizdíj most"}));
}
