/*
 * Drives the real dialogs end to end. Each test registers a callback with OnNextModal before
 * calling a blocking Ask or Choose method, and that callback receives the dialog widget, finds its
 * children by object name, types keys and clicks buttons, then ends the dialog by accepting or
 * cancelling it. After the call returns, the test checks the returned flag, the values written
 * back through the reference parameters and the error texts that RecordingDialogs collected. The
 * fixture points the dialogs at a fresh data folder, so any dialog places saved to the settings
 * file start from nothing. A few plain tests check the input rules, the period buttons and the Qt
 * translation installer without opening a dialog.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/IniFile.h"
#include "core/InputRules.h"
#include "core/QtTranslations.h"
#include "service/ui/PosDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The real dialogs, with the error boxes recorded instead of shown.
class RecordingDialogs : public PosDialogs {
public:
    // Error boxes become entries in errors, in the order raised, so a refused input neither blocks
    // on a second modal window nor needs its own OnNextModal callback, and tests can compare the
    // whole list to prove how many refusals happened.
    void ErrorBox(const QString& text) override { errors << text; }
    QStringList errors;
};

// Clears the field, then types through typeText so the characters pass the field's own input
// filtering, unlike setText, which bypasses it; for example "x2.5" reaches a number field as
// "2.5".
void typeInto(QLineEdit* e, const QString& text) {
    e->clear();
    typeText(e, text);
}

// Each test gets its own TestDataFolder; f is declared before ui, so it exists when the
// constructor body hands &f.app to setContext, and it is destroyed after ui.
struct DialogTest : ::testing::Test {
    DialogTest() { ui.setContext(&f.app); }
    TestDataFolder f;
    RecordingDialogs ui;
};

} // namespace

TEST_F(DialogTest, AskNumberRefusesEmptyAndTooLargeAndReadsBlanksAway) {
    double v = 7;
    OnNextModal([&](QWidget* w) {
        auto* e = child<QLineEdit>(w, "edErtek");
        // The dialog opens showing the value passed in, 7 printed without a decimal part.
        EXPECT_EQ(e->text(), QStringLiteral("7"));
        // An empty field is refused with the first expected error, and the dialog stays open.
        typeInto(e, QString());
        QTest::keyClick(e, Qt::Key_Return);
        // 2147483648 is one above the maximum 2147483647 named in the second expected error, so
        // this Return is refused too and the dialog must still be visible.
        typeInto(e, QStringLiteral("2147483648"));
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        e->setText(QStringLiteral("1 000")); // a blank cannot be typed, only pasted
        // Accepted: the blank is removed when the text is read, giving 1000.
        QTest::keyClick(e, Qt::Key_Return);
    });
    ASSERT_TRUE(ui.AskNumber(QStringLiteral("Euro szorzó megadás"),
                             QStringLiteral("Adja meg a mai árfolyamot"), v));
    EXPECT_EQ(v, 1000);
    EXPECT_EQ(ui.errors,
              (QStringList{QStringLiteral("Nem megfelelő érték."),
                           QStringLiteral("Túl nagy érték. Maximum 2147483647 lehet.")}));
    // The dialog's place is kept in the settings file.
    EXPECT_TRUE(IniFile(f.app.paths.settingsFile)
                    .hasKey(QStringLiteral("frm_Inp"), QStringLiteral("Left")));
}

TEST_F(DialogTest, NumberCheckFollowsTheWorkstationDecimalComma) {
    double v = 0;
    OnNextModal([&](QWidget* w) {
        auto* e = child<QLineEdit>(w, "edErtek");
        typeInto(e, QStringLiteral("x2.5")); // letters never reach the field
        EXPECT_EQ(e->text(), QStringLiteral("2.5"));
        // The point got past the filter, but Return refuses it because this field takes the
        // decimal comma, which yields the only entry in errors.
        QTest::keyClick(e, Qt::Key_Return);
        // "2,5" is accepted and read as 2.5.
        typeInto(e, QStringLiteral("2,5"));
        QTest::keyClick(e, Qt::Key_Return);
    });
    ASSERT_TRUE(ui.AskNumber(QStringLiteral("Szám"), QStringLiteral("Érték"), v));
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(ui.errors, QStringList{QStringLiteral("Nem megfelelő érték.")});

    // The quantity dialog refuses the point as well, and Esc keeps the value.
    double q = 3;
    QString remark = QStringLiteral("régi");
    OnNextModal([&](QWidget* w) {
        auto* e = child<QLineEdit>(w, "edMennyiseg");
        // The quantity field's filter drops the point entirely, so "1.5" arrives as "15".
        typeInto(e, QStringLiteral("1.5"));
        EXPECT_EQ(e->text(), QStringLiteral("15"));
        // Escape cancels: AskQuantityAndRemark returns false and neither q nor remark is written,
        // even though the field now holds 15.
        QTest::keyClick(e, Qt::Key_Escape);
    });
    EXPECT_FALSE(ui.AskQuantityAndRemark(QStringLiteral("Mennyiség megadás"),
                                         QStringLiteral("Adja meg a mennyiséget"), q, remark));
    EXPECT_EQ(q, 3);
    EXPECT_EQ(remark, QStringLiteral("régi"));
}

TEST_F(DialogTest, AmountAndTextMovesOnWithEnterAndChecksTheNumber) {
    double v = 0;
    QString text;
    OnNextModal([&](QWidget* w) {
        auto* n = child<QLineEdit>(w, "edErtek");
        auto* t = child<QLineEdit>(w, "edSzoveg");
        typeInto(n, QStringLiteral("1.5"));
        // Return in the number field moves focus to the text field instead of accepting, and
        // raises no error even though "1.5" would be refused.
        QTest::keyClick(n, Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->focusWidget(), t);
        typeText(t, QStringLiteral("Bérlet"));
        child<QPushButton>(w, "btnOk")->click(); // refused: focus back on the number
        EXPECT_EQ(w->focusWidget(), n);
        // The minus sign is allowed and the comma is the decimal mark, so Ok now accepts and the
        // value becomes -1500.5.
        typeInto(n, QStringLiteral("-1 500,5"));
        child<QPushButton>(w, "btnOk")->click();
    });
    ASSERT_TRUE(ui.AskAmountAndText(QStringLiteral("Kp kivét"), QStringLiteral("Összeg"), v,
                                    QStringLiteral("Megjegyzés"), text));
    EXPECT_EQ(v, -1500.5); // the typed blank never reaches the field
    EXPECT_EQ(text, QStringLiteral("Bérlet"));
    // Only the Ok click on "1.5" produced an error; Return moving the focus raised none.
    EXPECT_EQ(ui.errors, QStringList{QStringLiteral("Nem megfelelő érték.")});
}

TEST_F(DialogTest, PinEntryIsCleanedAndMasked) {
    QString pin;
    OnNextModal([&](QWidget* w) {
        auto* e = child<QLineEdit>(w, "edSzoveg");
        // With an empty mask character and false as the last argument the field echoes in password
        // mode.
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        typeText(e, QStringLiteral("öt'"));
        // Each character is cleaned as it is typed: ö becomes 0, t is upper-cased to T and the
        // apostrophe becomes a blank, so three characters remain, all shown as asterisks, with the
        // cursor after them.
        EXPECT_EQ(e->text(), QStringLiteral("0T "));
        EXPECT_EQ(e->displayText(), QStringLiteral("***"));
        EXPECT_EQ(e->cursorPosition(), 3);
        QTest::keyClick(e, Qt::Key_Return);
    });
    ASSERT_TRUE(ui.AskText(QStringLiteral("PIN kód"), QStringLiteral("Adja meg a PIN kódot"), pin,
                           QChar(), false));
    EXPECT_EQ(pin, QStringLiteral("0T "));

    // A password is taken exactly as typed.
    QString pw = QStringLiteral("régi");
    OnNextModal([&](QWidget* w) {
        auto* e = child<QLineEdit>(w, "edSzoveg");
        // With '*' and true as the last argument nothing is cleaned: lower case, accents and the
        // apostrophe all survive.
        typeInto(e, QStringLiteral("Jó'szó"));
        QTest::keyClick(e, Qt::Key_Return);
    });
    ASSERT_TRUE(ui.AskText(QStringLiteral("Jelszó megadás"), QStringLiteral("Adja meg a jelszót"),
                           pw, QChar(u'*'), true));
    EXPECT_EQ(pw, QStringLiteral("Jó'szó"));
}

TEST_F(DialogTest, ChooseFromListSkipsEmptyFieldsAndKeepsTwenty) {
    QString chosen = QStringLiteral("változatlan");
    OnNextModal([&](QWidget* w) {
        const auto radios = w->findChildren<QRadioButton*>();
        // The empty field between the two commas is skipped, so four fields give three radio
        // buttons.
        ASSERT_EQ(radios.size(), 3);
        EXPECT_EQ(radios[1]->text(), QStringLiteral("PC850"));
        // The first argument 1 preselects index 1 among the buttons, which is PC850 once the empty
        // field is gone.
        EXPECT_TRUE(radios[1]->isChecked());
        radios[2]->click();
        QTest::keyClick(radios[2], Qt::Key_Return);
    });
    // The result is the zero-based index of the checked button, 2, and chosen receives its text.
    EXPECT_EQ(ui.ChooseFromList(1, QStringLiteral("Windows1250,,PC850,PC852"),
                                QStringLiteral("Kódlap"), chosen),
              2);
    EXPECT_EQ(chosen, QStringLiteral("PC852"));

    QStringList many;
    for (int i = 1; i <= 25; ++i)
        many << QStringLiteral("T%1").arg(i);
    OnNextModal([&](QWidget* w) {
        const auto radios = w->findChildren<QRadioButton*>();
        // Of 25 entries only the first 20 become buttons.
        EXPECT_EQ(radios.size(), 20);
        EXPECT_EQ(radios.last()->text(), QStringLiteral("T20"));
        // Passing -1 checks nothing; accepting then returns -1 and leaves chosen as PC852 from the
        // first call.
        QTest::keyClick(w, Qt::Key_Return); // nothing chosen
    });
    EXPECT_EQ(ui.ChooseFromList(-1, many.join(QLatin1Char(',')), QStringLiteral("Lista"), chosen),
              -1);
    EXPECT_EQ(chosen, QStringLiteral("PC852"));
}

TEST_F(DialogTest, DayAndShiftWithShiftZeroAndAboveTheCount) {
    // Three shifts are configured; each case gives the starting shift, the button expected checked
    // counted from 1, and the shift returned after Ok.
    f.app.beall.muszakdb = 3;
    struct Case {
        int given;
        int checked; // -1: none
        int returned;
    } cases[] = {{0, -1, 0}, {5, 3, 3}, {2, 2, 2}};
    // A shift of 0 checks none and returns 0, 5 is above the count and becomes the last shift 3,
    // and 2 is kept as it is.
    for (const Case& c : cases) {
        // Recreated in each case so every dialog opens on 2011-01-05, whose month label must read
        // "2011. Január", and Ok must leave it unchanged.
        QDate day(2011, 1, 5);
        int shift = c.given;
        // Capturing c by reference is fine because the callback runs inside AskDayAndShift within
        // the same iteration.
        OnNextModal([&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Dátum, műszak megadása"));
            const auto radios = w->findChildren<QRadioButton*>();
            ASSERT_EQ(radios.size(), 3);
            EXPECT_EQ(radios[0]->text(), QStringLiteral("1. műszak"));
            int checked = -1;
            for (int i = 0; i < radios.size(); ++i)
                if (radios[i]->isChecked())
                    checked = i + 1;
            EXPECT_EQ(checked, c.checked) << c.given;
            EXPECT_EQ(child<QWidget>(w, "lblHonap")->property("text").toString(),
                      QStringLiteral("2011. Január"));
            child<QPushButton>(w, "btnOk")->click();
        });
        ASSERT_TRUE(ui.AskDayAndShift(day, shift));
        EXPECT_EQ(shift, c.returned) << c.given;
        EXPECT_EQ(day, QDate(2011, 1, 5));
    }
}

TEST_F(DialogTest, DayAndShiftOffersAtMostTenShifts) {
    // A count that bypassed the settings file and window still builds a
    // dialog that fits the screen.
    f.app.beall.muszakdb = 300000;
    QDate day(2011, 1, 5);
    // 12 is above the ten shifts offered, so Ok returns the last one, 10.
    int shift = 12;
    OnNextModal([&](QWidget* w) {
        EXPECT_EQ(w->findChildren<QRadioButton*>().size(), 10);
        EXPECT_LE(w->height(), 768);
        child<QPushButton>(w, "btnOk")->click();
    });
    ASSERT_TRUE(ui.AskDayAndShift(day, shift));
    EXPECT_EQ(shift, 10);
}

TEST_F(DialogTest, PeriodLastMonthInJanuaryAndCtrlEnterConfirms) {
    QDate from(2011, 1, 5), to(2011, 1, 5);
    OnNextModal([&](QWidget* w) {
        auto* fromEdit = child<QDateEdit>(w, "dtTol");
        QTest::keyClick(fromEdit, Qt::Key_Return); // Enter only moves on
        EXPECT_TRUE(w->isVisible());
        // From 2011-01-05 the last-month button fills the whole of December 2010, crossing the
        // year boundary.
        child<QPushButton>(w, "btnMultHonap")->click();
        // Ctrl+Return accepts from a date field, where plain Return only moves on.
        QTest::keyClick(child<QDateEdit>(w, "dtIg"), Qt::Key_Return, Qt::ControlModifier);
    });
    ASSERT_TRUE(ui.AskPeriod(from, to, QStringLiteral("Időszak megadása")));
    EXPECT_EQ(from, QDate(2010, 12, 1));
    EXPECT_EQ(to, QDate(2010, 12, 31));

    OnNextModal([&](QWidget* w) {
        child<QPushButton>(w, "btnEzAHet")->click();
        // Escape after the week button cancels, so the week it filled is not written back.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(ui.AskPeriod(from, to, QStringLiteral("Időszak megadása")));
    EXPECT_EQ(from, QDate(2010, 12, 1)); // cancelled: unchanged
}

TEST_F(DialogTest, PeriodEnterFromVegeAcceptsTheTypedDatesAndOnlyAClickFillsThem) {
    QDate from(2011, 1, 5), to(2011, 1, 5);
    // A dialog that Enter did not close is cancelled, so that the test ends.
    const auto closeIfOpen = [](QWidget* w) {
        // Runs after the expectations so that, if Enter failed to accept, the dialog still ends
        // and AskPeriod returns instead of blocking the test run.
        if (w->isVisible())
            QTest::keyClick(w, Qt::Key_Escape);
    };
    OnNextModal([&](QWidget* w) {
        // hasFocus reports true only for a widget in the active window, so without this the focus
        // checks would fail.
        QApplication::setActiveWindow(w);
        auto* fromEdit = child<QDateEdit>(w, "dtTol");
        auto* toEdit = child<QDateEdit>(w, "dtIg");
        // Every button except Ok and Megsem must refuse focus, so clicking a quick button never
        // pulls focus out of a date field.
        for (auto* b : w->findChildren<QPushButton*>()) {
            if (b->objectName() != QLatin1String("btnOk") &&
                b->objectName() != QLatin1String("btnMegsem")) {
                EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
            }
        }
        fromEdit->setFocus();
        // setDate changes the date without key events; the Return that follows must move focus to
        // dtIg.
        fromEdit->setDate(QDate(2010, 11, 14));
        QTest::keyClick(fromEdit, Qt::Key_Return);
        ASSERT_TRUE(toEdit->hasFocus());
        toEdit->setDate(QDate(2010, 12, 14));
        // Return in dtIg, unlike in dtTol, accepts the dialog with the dates as set.
        QTest::keyClick(toEdit, Qt::Key_Return);
        EXPECT_FALSE(w->isVisible()) << "Enter in Vége accepts";
        closeIfOpen(w);
    });
    ASSERT_TRUE(ui.AskPeriod(from, to, QStringLiteral("Időszak megadása")));
    EXPECT_EQ(from, QDate(2010, 11, 14));
    EXPECT_EQ(to, QDate(2010, 12, 14));

    // A quick button's own click fills both dates; the focus stays in "Vége".
    OnNextModal([&](QWidget* w) {
        QApplication::setActiveWindow(w);
        auto* toEdit = child<QDateEdit>(w, "dtIg");
        toEdit->setFocus();
        // A real mouse click goes through focus handling, unlike click(); the NoFocus policy is
        // what keeps the focus in dtIg.
        QTest::mouseClick(child<QPushButton>(w, "btnMultHonap"), Qt::LeftButton);
        EXPECT_TRUE(toEdit->hasFocus());
        // Return then accepts the dates the button filled.
        QTest::keyClick(toEdit, Qt::Key_Return);
        closeIfOpen(w);
    });
    ASSERT_TRUE(ui.AskPeriod(from, to, QStringLiteral("Időszak megadása")));
    EXPECT_EQ(from, QDate(2010, 12, 1)) << "last month of 2011.01.05";
    EXPECT_EQ(to, QDate(2010, 12, 31));
}

// Accented vowels lose their accent, ö and Ö become 0, letters are upper-cased, quotes and
// apostrophes become blanks, ß becomes SS and č becomes #, while digits and the hyphen are kept.
TEST(InputRules, PinCleaning) {
    struct Case {
        const char* typed;
        const char* clean;
    } cases[] = {{"öt'", "0T "}, {"áéíóőúűü", "AEIOOUUU"}, {"\"x\"", " X "}, {"ÖÖ12", "0012"},
                 {"ßč", "SS#"},  {"O\xcc\x88", "0"},       {"ab-9", "AB-9"}};
    for (const Case& c : cases)
        EXPECT_EQ(CleanPin(QString::fromUtf8(c.typed)), QString::fromUtf8(c.clean)) << c.typed;
}

TEST(InputRules, PeriodButtons) {
    const QDate jan5(2011, 1, 5); // a Wednesday
    // Weeks run Monday to Sunday: Wednesday 2011-01-05 lies in 3 to 9 January.
    EXPECT_EQ(ThisWeek(jan5), (DatePeriod{QDate(2011, 1, 3), QDate(2011, 1, 9)}));
    // A Sunday belongs to the week that began the Monday before, here across the year end.
    EXPECT_EQ(ThisWeek(QDate(2011, 1, 2)), (DatePeriod{QDate(2010, 12, 27), QDate(2011, 1, 2)}));
    // 2012 is a leap year, so February ends on the 29th.
    EXPECT_EQ(ThisMonth(QDate(2012, 2, 10)), (DatePeriod{QDate(2012, 2, 1), QDate(2012, 2, 29)}));
    EXPECT_EQ(LastMonth(jan5), (DatePeriod{QDate(2010, 12, 1), QDate(2010, 12, 31)}));
    EXPECT_EQ(ThisYear(jan5), (DatePeriod{QDate(2011, 1, 1), QDate(2011, 12, 31)}));
}

TEST_F(DialogTest, PlacesHeldDuringStartUpAreWrittenOnlyAfterASuccessfulStart) {
    const QString file = f.app.paths.settingsFile;
    auto cancelNextDialog = [] {
        OnNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    };
    QDate d(2011, 1, 5);

    // While places are held, closing a dialog does not write its place to the settings file.
    ui.holdPlaces();
    cancelNextDialog();
    EXPECT_FALSE(ui.AskDate(d));
    ui.releasePlaces(false); // the start failed
    // false discards the held places, so the settings file is never created.
    EXPECT_FALSE(QFileInfo::exists(file));

    ui.holdPlaces();
    cancelNextDialog();
    EXPECT_FALSE(ui.AskDate(d));
    EXPECT_FALSE(QFileInfo::exists(file));
    ui.releasePlaces(true);
    // true writes the held places, so the file appears and holds the section of the second dialog.
    ASSERT_TRUE(QFileInfo::exists(file));
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("[frm_Datumbe]"));
}

TEST_F(DialogTest, EnterInAnIrreversibleConfirmationAnswersNo) {
    auto pressEnter = [] { OnNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }); };
    pressEnter();
    // ConfirmBoxDefaultNo makes No the default button, so Enter answers false, while ConfirmBox
    // takes Enter as yes.
    EXPECT_FALSE(ui.ConfirmBoxDefaultNo(QStringLiteral("Valóban?")));
    pressEnter();
    EXPECT_TRUE(ui.ConfirmBox(QStringLiteral("Valóban?")));
}

TEST_F(DialogTest, DialogWithoutAPlaceIsCentredAndItsPlaceStaysOverTenOpenings) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect first;
    QList<QPoint> stored;
    for (int i = 0; i < 10; ++i) {
        OnNextModal([&](QWidget* w) {
            if (i == 0)
                first = w->frameGeometry();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QDate d(2011, 1, 5);
        EXPECT_FALSE(ui.AskDate(d));
        // Read after each opening; a missing key reads as -1, which cannot match the first frame
        // position.
        const IniFile ini(f.app.paths.settingsFile);
        stored << QPoint(ini.readInt("frm_Datumbe", "Left", -1),
                         ini.readInt("frm_Datumbe", "Top", -1));
    }
    // On the first opening no place is stored, so the frame's centre must lie within one pixel of
    // the work area's centre.
    EXPECT_LE(qAbs(first.center().x() - area.center().x()), 1);
    EXPECT_LE(qAbs(first.center().y() - area.center().y()), 1);
    // The stored place is the frame's top-left, not the client area's, so reopening at it does not
    // shift the window; all ten stored places must equal the first.
    EXPECT_EQ(stored.first(), first.topLeft());
    for (const QPoint& p : stored)
        EXPECT_EQ(p, stored.first());
}

// A place stored in part (a hand-edited settings file) reads the missing key
// as 10 and is kept inside the work area like a whole one.
TEST_F(DialogTest, APlaceStoredInPartReadsTheMissingKeyAsTen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* key;
        int value;
        QPoint expected;
    };
    // Each case writes one key and expects the other to read as 10; a Top one pixel past the work
    // area's bottom puts the window at y 0.
    const Case cases[] = {
        {"Left", 300, {300, 10}},
        {"Top", 200, {10, 200}},
        // Below the work area's bottom: back to its top.
        {"Top", area.y() + area.height() + 1, {10, 0}},
    };
    // Captured once, so every case rewrites the file from the same base; truncating also drops the
    // place saved when the previous case's dialog closed, leaving only the one key under test.
    const QByteArray before = IniFile(f.app.paths.settingsFile).content();
    for (const Case& c : cases) {
        {
            // Scoped so the file is closed and written out before the dialog reads it.
            QFile ini(f.app.paths.settingsFile);
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(before + QByteArray("\r\n[frm_Datumbe]\r\n") + c.key + '=' +
                      QByteArray::number(c.value) + "\r\n");
        }
        QPoint placed;
        OnNextModal([&](QWidget* w) {
            placed = w->frameGeometry().topLeft();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QDate d(2011, 1, 5);
        EXPECT_FALSE(ui.AskDate(d));
        EXPECT_EQ(placed, c.expected) << c.key << " " << c.value;
    }
}

TEST_F(DialogTest, ReceivedAmountShowsTheChangeAsTypedAndRefusesTooLittle) {
    double received = 3050;
    OnNextModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Kapott összeg"));
        auto* e = child<QLineEdit>(w, "edKapott");
        auto* change = child<QLabel>(w, "lbVisszajar");
        EXPECT_TRUE(e->hasFocus());
        EXPECT_EQ(e->text(), QStringLiteral("3050"));
        // A received 3050 against 3052 due shows 0 change, and 5000 later shows 1 950, so the
        // change is figured from 3050, with a blank as thousands separator.
        EXPECT_EQ(change->text(), QStringLiteral("Visszajár: 0 Ft"));
        typeInto(e, QStringLiteral("5000"));
        EXPECT_EQ(change->text(), QStringLiteral("Visszajár: 1 950 Ft"));
        // Saves a picture of the dialog only when ZO_SHOT_DIR is set.
        if (!qEnvironmentVariableIsEmpty("ZO_SHOT_DIR"))
            w->grab().save(qEnvironmentVariable("ZO_SHOT_DIR") + QStringLiteral("/kapott.png"));
        typeInto(e, QStringLiteral("3000"));
        // 3000 is below that amount, so the label warns and the Return that follows is refused
        // with the one recorded error.
        EXPECT_EQ(change->text(), QStringLiteral("Kevés a kapott összeg"));
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        typeInto(e, QStringLiteral("10000"));
        // 10000 is accepted and written back to received.
        QTest::keyClick(e, Qt::Key_Return);
    });
    ASSERT_TRUE(ui.AskReceivedAmount(3052, received));
    EXPECT_EQ(received, 10000);
    EXPECT_EQ(ui.errors, QStringList{QStringLiteral("A kapott összeg kevesebb a fizetendőnél.")});
}

TEST(QtTranslations, QtsOwnMenusAndButtonsSpeakHungarian) {
    // Returns the installed translator, or nullptr when Qt's own Hungarian catalogue is missing.
    QTranslator* hu = InstallQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(hu, nullptr) << "qt6-translations-l10n is not installed";
    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("&Visszavonás")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Összes kijelölése")));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Kérdés"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    // One cancel word: Qt's dialogs say "Mégsem" like the program's.
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Mégsem"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Mnemonic ampersands are removed before comparing.
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Mégsem"));
    // The test owns the translator: it is removed from the application and deleted so it does not
    // stay installed for later tests in the same process.
    QCoreApplication::removeTranslator(hu);
    delete hu;
}
