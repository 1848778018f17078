/*
 * Drives the NTAK outbox window through a modal hook. One accepted and one rejected order message
 * are seeded, the window is opened, and the hook checks the order, the detail text and the resend
 * button before closing the window. The confirmation queued beforehand must be used, which
 * allAnswered proves afterwards. At the end the store must hold exactly one message in the VAR
 * state.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "service/NtakOutbox.h"
#include "service/ui/NtakSupplyWindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

// The window lists the newest message first with the counts above; the
// chosen message shows its error and NTAK's answer, and only a message that
// may go again can be resent from it.
TEST(NtakSupplyWindow, ShowsTheOutboxAndResendsTheChosenMessage) {
    TestDataFolder f;
    ExecSql(f.db,
            "INSERT INTO ntakuzenet (fajta, azonosito, targynap, letrehozva, allapot, tartalom, "
            "hiba, valasz, kiserlet) VALUES "
            "('RENDELES', 'r1', '2011-01-05', '2011-01-05T17:00:00', 'SIKERES', '{}', NULL, "
            "'{\"statusz\":\"TELJESEN_SIKERES\"}', 1), "
            "('RENDELES', 'r2', '2011-01-05', '2011-01-05T17:10:00', 'ELUTASITVA', '{}', "
            "'Hibás áfakulcs', '{\"statusz\":\"TELJESEN_HIBAS\"}', 1);");
    f.ui.confirm(true);
    OnNextModal([&](QWidget* w) {
        EXPECT_TRUE(child<QLabel>(w, "lbAllapotok")->text().contains("Elutasítva: 1"));
        auto* list = child<QTableWidget>(w, "grUzenetek");
        auto* resend = child<QPushButton>(w, "btnUjrakuld");
        // Row 0 is r2, written ten minutes after r1, so the list runs newest first. Column 3 holds
        // the message id and column 1 its state name. Nothing is selected yet, so resend starts
        // disabled.
        ASSERT_EQ(list->rowCount(), 2);
        EXPECT_EQ(list->item(0, 3)->text(), "r2");
        EXPECT_EQ(list->item(0, 1)->text(), "Elutasítva");
        EXPECT_FALSE(resend->isEnabled());

        // Row 1 is the accepted message, which may not go again, so selecting it keeps resend
        // disabled.
        list->selectRow(1);
        EXPECT_FALSE(resend->isEnabled());
        list->selectRow(0);
        const QString detail = child<QPlainTextEdit>(w, "mmReszletek")->toPlainText();
        EXPECT_TRUE(detail.contains("Hibás áfakulcs")) << detail.toStdString();
        EXPECT_TRUE(detail.contains("TELJESEN_HIBAS")) << detail.toStdString();
        ASSERT_TRUE(resend->isEnabled());
        resend->click();
        EXPECT_EQ(list->item(0, 1)->text(), "Küldésre vár");
        EXPECT_TRUE(child<QLabel>(w, "lbAllapotok")->text().contains("Küldésre vár: 1"));
        child<QPushButton>(w, "btnBezar")->click();
    });
    OpenNtakSupply(f.app);
    EXPECT_TRUE(f.ui.allAnswered());
    EXPECT_EQ(LoadNtakMessages(f.db, "VAR").size(), 1u);
}
