/*
 * Tests the login-log report. The LoginLog fixture sets the administrator right, the owner data
 * for the header and a zero receipt width offset. It adds two users and four log rows: one before
 * the asked period and one for a code with no user. LoginLogReport asks for a period, previews the
 * lines on printer 1 and prints from the preview when the scripted answer says so.
 */
#include "TestDataFolder.h"
#include "app/LoginLogReport.h"
#include "core/SqlHelpers.h"
#include "print/PrinterCsv.h"

#include <gtest/gtest.h>

using K = ScriptedDialogs::Kind;

namespace {

class LoginLog : public ::testing::Test {
protected:
    LoginLog() {
        t.app.jog.rendszergazda = true;
        t.app.beall.Tulajdonos = QStringLiteral("Kisvendéglő");
        t.app.beall.TulCim = QStringLiteral("1234 Bárhol, Fő utca 1.");
        t.app.beall.TulTel = QStringLiteral("123");
        t.app.beall.ReceiptWidthOffset = 0;
        ExecSql(t.db,
                QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev) VALUES "
                               "('anna', 'Kovács Anna'), ('bela', 'Béla');"));
        log(QDate(2010, 12, 4), QTime(9, 0, 0), "anna", "I"); // before the period
        log(QDate(2010, 12, 5), QTime(8, 1, 2), "anna", "I");
        log(QDate(2011, 1, 5), QTime(18, 4, 59), "Anna", "N"); // no such user
        log(QDate(2010, 12, 24), QTime(23, 59, 0), "bela", "I");
    }
    // Inserts one log row with date, time, user code and success flag. The flag is "I" or "N" as
    // the tests use it.
    void log(const QDate& d, const QTime& time, const char* user, const char* ok) {
        ExecSql(t.db,
                QStringLiteral("INSERT INTO naplo (datum, ido, felhasznalo, sikeres) VALUES "
                               "(?, ?, ?, ?);"),
                {d, time, QString::fromUtf8(user), QString::fromLatin1(ok)});
    }
    TestDataFolder t;
};

TEST_F(LoginLog, AsksAMonthBackAndPreviewsTheAttemptsOfThePeriodOnPrinter1) {
    // The queued answer sets the period. The prompt checked below shows the default range offered,
    // one month back to the fixed clock's day.
    t.ui.period(QDate(2010, 12, 5), QDate(2011, 1, 5));
    t.ui.preview(false);
    LoginLogReport(t.app);
    EXPECT_TRUE(t.ui.allAnswered());
    ASSERT_EQ(t.ui.asked().size(), 2u);
    EXPECT_EQ(t.ui.asked()[0].kind, K::Period);
    EXPECT_EQ(t.ui.asked()[0].prompt, "2010-12-05 - 2011-01-05");
    ASSERT_EQ(t.ui.previews().size(), 1u);
    EXPECT_EQ(t.ui.previews()[0].printerNo, 1);
    const QStringList lines = t.ui.previews()[0].lines;
    // Seven header lines, four table lines (a title row and three log rows) and seven footer
    // lines.
    ASSERT_EQ(lines.size(), 7 + 4 + 7);
    EXPECT_EQ(lines[5], QString(14, ' ') + "Belépési napló");
    // Rows come in logging order, not date order: the later-dated row precedes an earlier one.
    // Names are cut to nine characters, and a code with no user gets a blank name.
    EXPECT_EQ(lines.mid(7, 4).join('\n').toStdString(),
              QStringList({"Dátum       Idő      Kód   Felhaszn  OK",
                           "2010.12.05  08:01:02 anna  Kovács An  I",
                           "2011.01.05  18:04:59 Anna" + QString(13, ' ') + "N",
                           "2010.12.24  23:59:00 bela  Béla" + QString(7, ' ') + "I"})
                  .join('\n')
                  .toStdString());
    // The footer holds the fixed clock's date and time.
    EXPECT_EQ(lines[12], "2011.01.05 18:05:00");
}

TEST_F(LoginLog, NeedsTheAdministratorRightAndStopsOnCancel) {
    t.app.jog.rendszergazda = false;
    LoginLogReport(t.app);
    EXPECT_EQ(t.ui.texts(K::Error), QStringList({"Nincs jogosultság a művelethez."}));
    t.app.jog.rendszergazda = true;
    t.ui.cancel(K::Period);
    LoginLogReport(t.app);
    EXPECT_TRUE(t.ui.previews().empty());
}

TEST_F(LoginLog, PrintsOnPrinter1FromThePreview) {
    TNyomtato p;
    p.nyomtato = 1;
    p.nyomtato_nev = QStringLiteral("Pult");
    p.szeles = 42;
    // Printer 1 is defined with a width of 42, so the report can actually be printed.
    WritePrinterFile(PrinterListFile(t.app), {p});
    t.ui.period(QDate(2010, 12, 24), QDate(2010, 12, 24));
    t.ui.preview(true);
    LoginLogReport(t.app);
    ASSERT_EQ(t.printer.jobs().size(), 1u);
    const QStringList printed = t.printer.jobs()[0].lines;
    // The printed job is the preview plus one trailing "." line.
    EXPECT_EQ(printed, t.ui.previews()[0].lines + QStringList({"."}));
    EXPECT_TRUE(printed.contains("2010.12.24  23:59:00 bela  Béla" + QString(7, ' ') + "I"));
    // The period covers only one day, so the other user's rows are left out.
    EXPECT_FALSE(printed.join('\n').contains("anna"));
}

} // namespace
