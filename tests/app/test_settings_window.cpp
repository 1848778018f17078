#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "app/DbSettings.h"
#include "app/OwnerData.h"
#include "app/ui/Tfrm_Beallit.h"
#include "core/Secrets.h"
#include "core/SqlHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The OK button of the given tab.
QPushButton* okOn(QWidget* w, int tab) {
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabs"));
    return tabs->widget(tab)->findChild<QPushButton*>(QStringLiteral("btnOk"));
}

const QString kRestart = QStringLiteral("A többi beállítás már érvényes. Indítsa újra a "
                                        "programot, hogy ezek is érvénybe lépjenek:\r\n");

struct SettingsWindowTest : ::testing::Test {
    SettingsWindowTest() {
        f.app.jog.rendszergazda = true;
        ExecSql(f.db,
                QStringLiteral(
                    "INSERT INTO cikkszam (cikkazon, cikkszam_nev) VALUES (5, 'Kedvezmény');"));
    }
    TestDataFolder f;
};

} // namespace

TEST_F(SettingsWindowTest, RefusedWithoutTheAdministratorRight) {
    f.app.jog.rendszergazda = false;
    OpenSettingsWindow(f.app, nullptr);
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Error),
              QStringList{QStringLiteral("Nincs jogosultság a művelethez.")});
    EXPECT_TRUE(f.ui.texts(ScriptedDialogs::Kind::Warning).isEmpty());
}

TEST_F(SettingsWindowTest, OkOnAnyTabStoresEverythingAndHashesATypedPassword) {
    ExecSql(f.db, QStringLiteral("UPDATE beallit SET kedvsor=5;"));
    LoadDbSettings(f.app);
    const QString serviceHash = f.app.beall.szervizjelszo;
    OnNextModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Beállítások"));
        EXPECT_EQ(child<QLineEdit>(w, "edKedvSor")->text(), QStringLiteral("Kedvezmény"));
        EXPECT_EQ(child<QLineEdit>(w, "edSzervSor")->text(), QStringLiteral("<nincs megadva>"));
        // The item comes from the price list picker; leaving it changes nothing.
        f.ui.pick(PickList::PriceListItem, -1);
        qobject_cast<QAbstractButton*>(child<QWidget>(w, "btnKedvValaszt"))->click();
        EXPECT_EQ(child<QLineEdit>(w, "edKedvSor")->text(), QStringLiteral("Kedvezmény"));
        EXPECT_TRUE(child<QLineEdit>(w, "edStornoJelszo")->text().isEmpty());
        child<QLineEdit>(w, "edStornoJelszo")->setText(QStringLiteral("ab"));
        EXPECT_EQ(child<QLineEdit>(w, "edStornoJelszo")->displayText(), QStringLiteral("**"));
        child<QLineEdit>(w, "edUdvozlet1")->setText(QStringLiteral("Jó étvágyat!"));
        child<QLineEdit>(w, "edMuszakDb")->setText(QStringLiteral("abc"));
        okOn(w, 2)->click(); // refused: the window stays
        EXPECT_TRUE(w->isVisible());
        for (const char* count : {"300000", "0", "11"}) {
            child<QLineEdit>(w, "edMuszakDb")->setText(QString::fromLatin1(count));
            okOn(w, 2)->click();
            EXPECT_TRUE(w->isVisible()) << count;
        }
        child<QLineEdit>(w, "edMuszakDb")->setText(QStringLiteral("3"));
        EXPECT_EQ(child<QLineEdit>(w, "edMaxMennyiseg")->text(), QStringLiteral("999"));
        child<QLineEdit>(w, "edMaxMennyiseg")->setText(QStringLiteral("0"));
        okOn(w, 2)->click();
        EXPECT_TRUE(w->isVisible());
        child<QLineEdit>(w, "edMaxMennyiseg")->setText(QStringLiteral("50"));
        child<QLineEdit>(w, "edKisAdagAr")->setText(QStringLiteral("0,5"));
        child<QLineEdit>(w, "edBarcodeFontSize")->setText(QStringLiteral("1,5"));
        QTest::mouseClick(child<QWidget>(w, "btnKedvTorol"), Qt::LeftButton);
        EXPECT_EQ(child<QLineEdit>(w, "edKedvSor")->text(), QStringLiteral("<nincs megadva>"));
        child<QCheckBox>(w, "chkKeskenyBlokk")->setChecked(true);
        child<QLineEdit>(w, "edStornoJelszo")->setText(QStringLiteral("titok"));
        child<QLineEdit>(w, "ed_tulajdonos")->setText(QStringLiteral("Kék Osztriga Bt."));
        child<QLineEdit>(w, "ed_irsz")->setText(QStringLiteral("1051"));
        child<QLineEdit>(w, "ed_varos")->setText(QStringLiteral("Budapest"));
        okOn(w, 4)->click();
    });
    OpenSettingsWindow(f.app, nullptr);
    const QString shifts = QStringLiteral("A műszakok száma 1 és 10 között lehet.");
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Error),
              (QStringList{
                  QStringLiteral("'abc' nem érvényes egész szám."), shifts, shifts, shifts,
                  QStringLiteral("A legnagyobb rendelhető mennyiség 1 és 99999 között lehet.")}));
    EXPECT_TRUE(f.ui.texts(ScriptedDialogs::Kind::Warning).isEmpty())
        << "nothing here waits for a restart";
    const TBeall& b = f.app.beall;
    EXPECT_EQ(b.UdvozletSzoveg, QStringLiteral("Jó étvágyat!"));
    EXPECT_EQ(b.muszakdb, 3);
    EXPECT_EQ(b.MaxMennyiseg, 50);
    EXPECT_EQ(b.KisAdagAr, 0.5);
    EXPECT_EQ(b.BarcodeFontSize, 0); // not a whole number
    EXPECT_EQ(b.kedvsor, 0);
    EXPECT_FALSE(ActionsFor(b).discount);
    EXPECT_TRUE(b.keskenyblokk);
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT keskenyblokk FROM beallit;"), {}),
              QStringLiteral("I"));
    EXPECT_TRUE(VerifySecret(b.stornojelszo, QStringLiteral("titok")));
    EXPECT_EQ(SqlStr(f.db, QStringLiteral("SELECT stornojelszo FROM beallit;"), {}),
              b.stornojelszo);
    EXPECT_EQ(b.szervizjelszo, serviceHash); // left empty: kept
    EXPECT_EQ(ReadOwner(f.db).tulajdonos, QStringLiteral("Kék Osztriga Bt."));
    EXPECT_EQ(b.TulVaros, QStringLiteral("1051 Budapest"));
}

TEST_F(SettingsWindowTest, AStoredPasswordCanBeCleared) {
    LoadDbSettings(f.app);
    ASSERT_FALSE(f.app.beall.szervizjelszo.isEmpty()); // the new folder's default
    OnNextModal([&](QWidget* w) {
        // Nothing stored: nothing to clear.
        EXPECT_FALSE(child<QCheckBox>(w, "chkStornoJelszoTorol")->isEnabled());
        auto* clear = child<QCheckBox>(w, "chkSzervizJelszoTorol");
        child<QLineEdit>(w, "edSzervizJelszo")->setText(QStringLiteral("uj"));
        clear->setChecked(true);
        EXPECT_TRUE(child<QLineEdit>(w, "edSzervizJelszo")->text().isEmpty());
        EXPECT_FALSE(child<QLineEdit>(w, "edSzervizJelszo")->isEnabled());
        okOn(w, 1)->click();
    });
    OpenSettingsWindow(f.app, nullptr);
    EXPECT_TRUE(f.app.beall.szervizjelszo.isEmpty());
    EXPECT_TRUE(SqlStr(f.db, QStringLiteral("SELECT szervizjelszo FROM beallit;"), {}).isEmpty());
}

TEST_F(SettingsWindowTest, TheDataFolderTakesAServerAddressButNeverAPassword) {
    OnNextModal([&](QWidget* w) {
        auto* path = child<QLineEdit>(w, "edUtvonal");
        path->setText(QStringLiteral("postgresql://pos:titok@szerver/etterem"));
        okOn(w, 0)->click(); // refused: the window stays
        EXPECT_TRUE(w->isVisible());
        path->setText(QStringLiteral("postgresql://pos@szerver:5433/etterem?sslmode=require"));
        okOn(w, 0)->click();
    });
    OpenSettingsWindow(f.app, nullptr);
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Warning),
              QStringList{kRestart + QStringLiteral("Adatbázis elérési útvonala")});
    ASSERT_EQ(f.ui.texts(ScriptedDialogs::Kind::Error).size(), 1);
    EXPECT_TRUE(f.ui.texts(ScriptedDialogs::Kind::Error)[0].contains(QStringLiteral("jelszó")));
    EXPECT_EQ(f.app.beall.utvonal,
              QStringLiteral("postgresql://pos@szerver:5433/etterem?sslmode=require"));
}

TEST_F(SettingsWindowTest, EscWithChangesAsksAndDiscardChangesNothingButReloads) {
    const TBeall before = f.app.beall;
    // Another workstation sets the discount item meanwhile.
    ExecSql(f.db, QStringLiteral("UPDATE beallit SET kedvsor=5;"));
    f.ui.choose(-1); // "Mégsem": back to the window
    f.ui.choose(1);  // "Elvetés"
    OnNextModal([&](QWidget* w) {
        child<QLineEdit>(w, "edUdvozlet1")->setText(QStringLiteral("Nem marad meg"));
        child<QLineEdit>(w, "edStornoJelszo")->setText(QStringLiteral("titok"));
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible()) << "Mégsem keeps the window and what was typed";
        EXPECT_EQ(child<QLineEdit>(w, "edUdvozlet1")->text(), QStringLiteral("Nem marad meg"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    OpenSettingsWindow(f.app, nullptr);
    ASSERT_EQ(f.ui.asked().size(), 2u);
    for (const ScriptedDialogs::Asked& a : f.ui.asked())
        EXPECT_EQ(a.caption, QStringLiteral("A változások nincsenek mentve.\r\nMenti őket?"));
    EXPECT_EQ(f.app.beall.UdvozletSzoveg, before.UdvozletSzoveg);
    EXPECT_TRUE(f.app.beall.stornojelszo.isEmpty());
    EXPECT_EQ(f.app.beall.kedvsor, 5);
    EXPECT_TRUE(ActionsFor(f.app.beall).discount);
    EXPECT_TRUE(f.ui.texts(ScriptedDialogs::Kind::Warning).isEmpty());
    EXPECT_TRUE(f.ui.allAnswered());

    // Esc without a change closes at once; with one, "Mentés" stores it and
    // names the one setting that waits for a restart.
    OnNextModal([&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    OpenSettingsWindow(f.app, nullptr);
    EXPECT_TRUE(f.ui.allAnswered());
    f.ui.choose(0);
    OnNextModal([&](QWidget* w) {
        child<QLineEdit>(w, "edUdvozlet1")->setText(QStringLiteral("Megmarad"));
        child<QCheckBox>(w, "chkTeljesKep")->toggle();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    OpenSettingsWindow(f.app, nullptr);
    EXPECT_EQ(f.app.beall.UdvozletSzoveg, QStringLiteral("Megmarad"));
    EXPECT_NE(f.app.beall.TeljesKep, before.TeljesKep);
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Warning),
              QStringList{kRestart + QStringLiteral("Megnyitáskor teljes képernyő")});
}

// ZO_SHOT_DIR=folder writes a picture of every tab there.

TEST_F(SettingsWindowTest, TheWaitersPhoneSettingsAreStoredWithTheOthers) {
    OnNextModal([&](QWidget* w) {
        EXPECT_FALSE(child<QCheckBox>(w, "chkPincerFizet")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "edPincerUres")->text(), QStringLiteral("5"));
        if (const char* shots = getenv("ZO_SCREENSHOT_DIR"))
            w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/beallitasok.png"));
        child<QCheckBox>(w, "chkPincerFizet")->setChecked(true);
        for (const char* idle : {"0", "241", "x"}) {
            child<QLineEdit>(w, "edPincerUres")->setText(QString::fromLatin1(idle));
            okOn(w, 0)->click();
            EXPECT_TRUE(w->isVisible()) << idle;
        }
        child<QLineEdit>(w, "edPincerUres")->setText(QStringLiteral("12"));
        okOn(w, 0)->click();
    });
    OpenSettingsWindow(f.app, nullptr);
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Error).size(), 3);
    EXPECT_EQ(ReadWaiterDeviceSettings(f.db), (WaiterDeviceSettings{true, 12}));
}
