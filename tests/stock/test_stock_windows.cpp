/*
 * Drives the stock windows from start to finish through their real dialogs with simulated keys,
 * and checks what they show and what they write to the database. ModalScript holds a queue of
 * expected window titles, each with an action. A test queues its steps, starts the script, then
 * calls the blocking function that opens a window; the script's timers act inside that window's
 * modal loop and inside the loops nested in it. After the call returns, the test checks done() and
 * reads the stored stock. RealDialogs runs over the test folder's database with the real
 * PosDialogs, so pickers and number prompts come up as real modal windows.
 */
#include "ModalDriver.h"
#include "TestDataFolder.h"
#include "core/SqlHelpers.h"
#include "service/ui/PosDialogs.h"
#include "stock/StockMovements.h"
#include "stock/ui/CollectorLists.h"
#include "stock/ui/StockWindows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <array>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Accented titles such as "Só" must be decoded as UTF-8, or they would not compare equal to the
// window titles.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// Plays steps on the modal windows as they come up: each step waits for the
// window with its title (or object name) to be the active modal window and
// acts on it. A window that never comes fails the test and closes the rest.
class ModalScript {
public:
    using Act = std::function<void(QWidget*)>;

    // The timers have no parent, so this vector owns them all, stopped ones included.
    ~ModalScript() {
        for (QTimer* t : timers_)
            delete t;
    }

    // Steps match strictly in the order they were added; the same title may be queued again for a
    // window that comes back.
    void on(const QString& window, Act act) { steps_.push_back({window, std::move(act)}); }

    // Must run before the blocking call that opens the first window, because from then on only the
    // timer's handler can act. The 15-second limit is counted from here.
    void start() {
        clock_.start();
        arm();
    }
    // A timeout also clears the queue, so this turns true after a failure too; ADD_FAILURE has
    // already reported that case.
    bool done() const { return steps_.empty(); }

private:
    struct Step {
        QString window;
        Act act;
    };

    // A timer does not fire again while its own handler runs a nested event
    // loop: every step gets a fresh one for the windows it opens.
    void arm() {
        // Polls every 5 ms. The timer is kept in timers_ only so the destructor can free it.
        auto* t = new QTimer;
        timers_.push_back(t);
        t->setInterval(5);
        // Capturing t lets poll stop exactly the timer that fired, not a newer one.
        QObject::connect(t, &QTimer::timeout, [this, t] { poll(t); });
        t->start();
    }

    void poll(QTimer* t) {
        QWidget* w = QApplication::activeModalWidget();
        // With the queue empty, polling goes on while a modal window stays open and stops once
        // none is left. After 15 s the next check reports the window that was left open.
        if (steps_.empty() && (!w || clock_.elapsed() < 15000)) {
            if (!w)
                t->stop();
            return;
        }
        // The clock restarts at each matched step, so the limit applies to each step, not to the
        // whole script. Rejecting the dialog lets the blocking call return. Later ticks reject any
        // further dialogs, because the clock is not restarted.
        if (clock_.elapsed() > 15000) {
            ADD_FAILURE() << (steps_.empty() ? std::string("a window stays open")
                                             : "no window " + steps_.front().window.toStdString());
            steps_.clear();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            return;
        }
        // Nested event loops started by a step's action keep polling. Skipping last_ keeps them
        // from handing the same window to the next step while that action is still running.
        if (!w || !w->isVisible() || w == last_ ||
            (w->windowTitle() != steps_.front().window && w->objectName() != steps_.front().window))
            return;
        // The step is taken and a fresh timer armed before the action runs. The action may block
        // in a nested loop, and in that loop the stopped current timer would not fire.
        Step s = std::move(steps_.front());
        steps_.pop_front();
        last_ = w;
        clock_.restart();
        t->stop();
        arm();
        // key() and type() send to focusWidget(), which must belong to this window.
        QApplication::setActiveWindow(w);
        s.act(w);
        // If no nested step took over last_, it is cleared, so a later step may match this same
        // window once it is active again.
        if (last_ == w)
            last_ = nullptr;
    }

    std::deque<Step> steps_;
    std::vector<QTimer*> timers_;
    QElapsedTimer clock_;
    QPointer<QWidget> last_;
};

// A key as the user presses it: to the focused field, else to the window.
void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // If no widget has focus, the key goes to the modal window itself.
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : QApplication::activeModalWidget(), k, m);
}

// Lets the queued steps of the item views run.
void settle() {
    // One pass only runs the events already posted. The extra passes run the events those handlers
    // post in turn.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Typed key by key, each to the field that has the focus then.
void type(const QString& text) {
    // Focus is read again for each character, because a character can move focus or open an
    // editor.
    for (QChar c : text)
        typeText(QApplication::focusWidget(), QString(c));
}

// The row is inserted with torolve 'N'. The count test shows that 'I' hides a collector from the
// count window.
void addCollector(Database& db, int key, const char* code, const char* name, double stock,
                  double price) {
    ExecSql(db,
            lit("INSERT INTO gyujto (gyujto, gyujto_kod, gyujto_nev, db, ar, kelldb, torolve) "
                "VALUES (?, ?, ?, ?, ?, 'I', 'N');"),
            {key, lit(code), lit(name), stock, price});
}

double stockOf(Database& db, int key) {
    return SqlFloat(db, lit("SELECT db FROM gyujto WHERE gyujto = ?;"), -999, {key});
}

// The windows with the real dialogs and the collector picker.
struct RealDialogs {
    // Clock, paths, beall and printer are copied from the folder's context, so dates such as
    // 2011-01-05 and print jobs match the folder. rendszergazda is granted because the count
    // window refuses to open without it.
    explicit RealDialogs(TestDataFolder& f) : app(f.db, dialogs) {
        app.clock = f.app.clock;
        app.paths = f.app.paths;
        app.beall = f.app.beall;
        app.jog.rendszergazda = true;
        app.printer = &f.printer;
        // Set after app is built, because app and dialogs each need the other.
        dialogs.setContext(&app);
    }
    // Declared before app, so it is constructed first and can be passed to app's constructor.
    PosDialogs dialogs;
    AppContext app;
};

QTableView* grid(QWidget* w, const char* name) {
    return child<QTableView>(w, name);
}

// Returns display text, so numbers come back in their shown form, e.g. "1 090,00".
QString cell(QTableView* g, int row, int column) {
    return g->model()->index(row, column).data().toString();
}

} // namespace

// A delivery note typed without the mouse: new receipt, three lines through
// the picker and the number dialogs, posting; the stock rises.
TEST(StockWindows, ReceiptTypedByKeyboardAndPosted) {
    TestDataFolder f;
    addCollector(f.db, 1, "LISZT", "Liszt", 10, 250);
    addCollector(f.db, 2, "CUKOR", "Cukor", 5, 400);
    addCollector(f.db, 3, "SO", "Só", 1, 80);
    RealDialogs r(f);

    ModalScript s;
    s.on(lit("Bevételezések"), [](QWidget*) { key(Qt::Key_N, Qt::ControlModifier); });
    s.on(lit("Bevét szerkesztése"), [](QWidget* w) {
        EXPECT_EQ(child<QLabel>(w, "lbBizonylat")->text(), lit("00001  (ideiglenes)"));
        EXPECT_EQ(child<QDateEdit>(w, "dtDatum")->date(), QDate(2011, 1, 5));
        EXPECT_EQ(QApplication::focusWidget(), child<QDateEdit>(w, "dtDatum"));
        // Return moves from the date to the supplier field. Ctrl+Return then saves the header, and
        // the next step expects the list with one movement.
        key(Qt::Key_Return);
        type(lit("Nagyker Kft."));
        key(Qt::Key_Return);
        key(Qt::Key_Return, Qt::ControlModifier);
    });
    const struct {
        const char* search;
        const char* quantity;
        const char* proposed;
        const char* price;
    } lines[] = {{"lis", "2", "250", "300"}, {"cu", "1", "400", "450"}, {"s", "4", "80", "10"}};
    s.on(lit("Bevételezések"), [](QWidget* w) {
        EXPECT_EQ(grid(w, "gridMozgas")->model()->rowCount(), 1);
        // Insert starts a new line by opening the collector picker.
        key(Qt::Key_Insert);
    });
    for (size_t i = 0; i < std::size(lines); ++i) {
        const auto& l = lines[i];
        s.on(lit("Raktári készletek"), [l](QWidget*) {
            type(lit(l.search));
            key(Qt::Key_Return);
        });
        s.on(lit("Mennyiség"), [l](QWidget*) {
            // The field starts at "1", and typing replaces it: the stock rises by 2, not by 12.
            EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), lit("1"));
            type(lit(l.quantity));
            key(Qt::Key_Return);
        });
        s.on(lit("Ár"), [l](QWidget*) {
            EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(),
                      lit(l.proposed));
            type(lit(l.price));
            key(Qt::Key_Return);
        });
        const bool last = i + 1 == std::size(lines);
        // Return answers the question so that the picker comes up for the next line; Escape after
        // the third line returns to the list.
        s.on(lit("Kérdés"), [last](QWidget*) { key(last ? Qt::Key_Escape : Qt::Key_Return); });
    }
    s.on(lit("Bevételezések"), [](QWidget* w) {
        QTableView* g = grid(w, "gridSorok");
        ASSERT_EQ(g->model()->rowCount(), 3);
        EXPECT_EQ(cell(g, 2, 1), lit("Só"));
        EXPECT_EQ(cell(g, 2, 4), lit("40,00"));
        EXPECT_EQ(child<QLabel>(w, "lbOsszar")->text(), lit("1 090,00"));
        EXPECT_TRUE(child<QAction>(w, "aBevKonyvel")->isVisible());
        EXPECT_FALSE(child<QAction>(w, "aNyomtat")->isVisible());
        // F9 posts the movement. After that, the post action hides, the cancel and print actions
        // show, adding lines is disabled, and the posted movement is drawn in blue.
        key(Qt::Key_F9);
        EXPECT_FALSE(child<QAction>(w, "aBevKonyvel")->isVisible());
        EXPECT_TRUE(child<QAction>(w, "aBevStorno")->isVisible());
        EXPECT_TRUE(child<QAction>(w, "aNyomtat")->isVisible());
        EXPECT_FALSE(child<QAction>(w, "aSorUj")->isEnabled());
        EXPECT_EQ(grid(w, "gridMozgas")->model()->index(0, 0).data(Qt::ForegroundRole),
                  QVariant(QColor(Qt::blue)));
        // A new write-off is listed at once, unposted, and cannot be printed yet.
        key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QTableView* m = grid(w, "gridMozgas");
        ASSERT_EQ(m->model()->rowCount(), 2);
        EXPECT_EQ(m->currentIndex().row(), 1);
        EXPECT_EQ(cell(m, 1, 0), lit("S"));
        EXPECT_EQ(cell(m, 1, 1), lit("00001"));
        EXPECT_EQ(cell(m, 1, 3), QString());
        EXPECT_EQ(m->model()->index(1, 0).data(Qt::ForegroundRole), QVariant(QColor(Qt::gray)));
        EXPECT_FALSE(child<QAction>(w, "aNyomtat")->isVisible());
        EXPECT_TRUE(child<QAction>(w, "aSorUj")->isEnabled());
        key(Qt::Key_Escape);
    });
    s.start();
    // Blocks until the list closes; every queued step runs inside this call.
    OpenStockMovements(r.app);
    EXPECT_TRUE(s.done());

    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 12);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 2), 6);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 3), 5);
    EXPECT_EQ(SupplierNames(f.db), QStringList{lit("Nagyker Kft.")});

    // The collectors window shows the new stock.
    ModalScript list;
    list.on(lit("Raktári készletek"), [](QWidget* w) {
        QTableView* g = grid(w, "grid");
        EXPECT_EQ(cell(g, 0, 3), lit("6,00")); // CUKOR first by code
        EXPECT_EQ(cell(g, 1, 3), lit("12,00"));
        key(Qt::Key_Escape);
    });
    list.start();
    OpenCollectorList(r.app, -1, false);
    EXPECT_TRUE(list.done());
}

// The count typed by keyboard: Enter keeps a count and moves down, text that
// is not a number keeps the cell in edit, a cleared count is not applied.
TEST(StockWindows, CountTypedByKeyboardPrintedAndApplied) {
    // Collector 4 is marked deleted, so the window lists only three rows, and its stock stays at
    // 5.
    TestDataFolder f;
    addCollector(f.db, 1, "A", "Zsír", 4, 0);
    addCollector(f.db, 2, "B", "Bor", 9, 0);
    addCollector(f.db, 3, "C", "Alma", 12, 0);
    addCollector(f.db, 4, "D", "Régi", 5, 0);
    ExecSql(f.db, lit("UPDATE gyujto SET torolve = 'I' WHERE gyujto = 4;"));
    RealDialogs r(f);

    ModalScript s;
    s.on(lit("Készletek módosítása"), [](QWidget* w) {
        QTableView* g = grid(w, "grid");
        ASSERT_EQ(g->model()->rowCount(), 3);
        EXPECT_EQ(cell(g, 0, 1), lit("Zsír"));
        EXPECT_EQ(cell(g, 0, 4), lit("4,00"));
        // The first row's count cell opens in edit with the booked stock.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), lit("4"));
        // Pressing Return on an unchanged value commits the booked figure and moves down one row.
        key(Qt::Key_Return); // counted as booked
        settle();
        EXPECT_EQ(g->currentIndex().row(), 1);
        // A dot is accepted as the decimal separator and is shown as "7,50".
        type(lit("7.5"));
        key(Qt::Key_Return);
        settle();
        EXPECT_EQ(g->currentIndex().row(), 2);
        // The field does not take the "x". "1,2,3" is not a number, so Return leaves the cell in
        // edit.
        type(lit("x1,2,3"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), lit("1,2,3"));
        key(Qt::Key_Return);
        settle();
        EXPECT_EQ(g->currentIndex().row(), 2); // still in edit
        // A cleared count leaves the cell empty, and applying does not change that collector (its
        // stock stays 12).
        qobject_cast<QLineEdit*>(QApplication::focusWidget())->clear();
        key(Qt::Key_Return);
        settle();
        EXPECT_EQ(cell(g, 1, 4), lit("7,50"));
        EXPECT_EQ(cell(g, 2, 4), QString());
        // The print dialog is cancelled with Escape, so no job is recorded.
        key(Qt::Key_P, Qt::ControlModifier);
    });
    s.on(lit("Blokknyomtatás"), [](QWidget* w) {
        key(Qt::Key_Escape);
        Q_UNUSED(w);
    });
    // F5 applies the counts after the confirmation. The booked stock in column 3 then shows 7,50.
    s.on(lit("Készletek módosítása"), [](QWidget*) { key(Qt::Key_F5); });
    s.on(lit("Megerősítés"), [](QWidget*) { key(Qt::Key_Return); });
    s.on(lit("Készletek módosítása"), [](QWidget* w) {
        QTableView* g = grid(w, "grid");
        EXPECT_EQ(cell(g, 1, 3), lit("7,50"));
        // Sorted by name on a title click.
        QHeaderView* h = g->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(1) + 5, 5));
        EXPECT_EQ(cell(g, 0, 1), lit("Alma"));
        key(Qt::Key_Escape);
    });
    s.start();
    // Returns true when the window opened.
    EXPECT_TRUE(OpenStockCount(r.app));
    EXPECT_TRUE(s.done());
    ASSERT_EQ(f.printer.jobs().size(), 0u);

    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 4);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 2), 7.5);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 3), 12);
    EXPECT_DOUBLE_EQ(stockOf(f.db, 4), 5);

    // Without the administrator right the window does not open.
    EXPECT_FALSE(OpenStockCount(f.app));
    EXPECT_EQ(f.ui.texts(ScriptedDialogs::Kind::Error),
              QStringList{lit("Nincs jogosultság a művelethez.")});
}

// Counts typed and not applied do not vanish on Esc: the window asks, "Nem"
// (the default) keeps it open, "Igen" closes it and the stock stays.
TEST(StockWindows, EscWithTypedCountsAsksBeforeDiscarding) {
    TestDataFolder f;
    addCollector(f.db, 1, "A", "Zsír", 4, 0);
    RealDialogs r(f);
    ModalScript s;
    QString question;
    s.on(lit("Készletek módosítása"), [](QWidget*) {
        type(lit("3"));
        key(Qt::Key_Return);
        settle();
        key(Qt::Key_Escape);
    });
    s.on(lit("Figyelmeztetés"), [&question](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            question = box->text();
        // Return picks the default answer, which keeps the window open with the typed count.
        key(Qt::Key_Return);
    });
    s.on(lit("Készletek módosítása"), [](QWidget* w) {
        EXPECT_EQ(cell(grid(w, "grid"), 0, 4), lit("3,00"));
        key(Qt::Key_Escape);
    });
    // "Igen" closes the window without applying anything, so the stock stays at 4.
    s.on(lit("Figyelmeztetés"), [](QWidget* w) { child<QPushButton>(w, "btnIgen")->click(); });
    s.start();
    EXPECT_TRUE(OpenStockCount(r.app));
    EXPECT_TRUE(s.done());
    EXPECT_TRUE(question.startsWith(lit("1 gyűjtő számolt készletét beírta")))
        << question.toStdString();
    EXPECT_DOUBLE_EQ(stockOf(f.db, 1), 4);
}

// "Klt módosít" in the collectors window opens the count; the list shows the
// applied count when it comes back.
TEST(StockWindows, CountFromTheCollectorsWindowRefreshesIt) {
    TestDataFolder f;
    addCollector(f.db, 1, "A", "Zsír", 4, 0);
    RealDialogs r(f);
    r.app.jog.torzsszerkeszt = true;
    ModalScript s;
    s.on(lit("Raktári készletek"), [](QWidget* w) {
        // trigger blocks while the count window is open, and the steps queued below run inside it.
        // The check after it therefore sees the list already refreshed.
        child<QAction>(w, "aKeszletModosit")->trigger();
        EXPECT_EQ(cell(grid(w, "grid"), 0, 3), lit("3,00"));
        key(Qt::Key_Escape);
    });
    s.on(lit("Készletek módosítása"), [](QWidget*) {
        type(lit("3"));
        key(Qt::Key_Return);
        settle();
        key(Qt::Key_F5);
    });
    s.on(lit("Megerősítés"), [](QWidget*) { key(Qt::Key_Return); });
    s.on(lit("Készletek módosítása"), [](QWidget*) { key(Qt::Key_Escape); });
    s.start();
    OpenCollectorList(r.app, -1, false);
    EXPECT_TRUE(s.done());
}

// ZO_SHOT_DIR=folder writes pictures of the stock windows there: the
// movements in their colours, the header window and the count.
TEST(StockWindows, Screenshot) {
    // The test runs only when the variable names an output folder.
    const QByteArray dir = qgetenv("ZO_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ZO_SHOT_DIR not set";
    const auto shot = [&](QWidget* w, const char* name) {
        // The short wait lets the windows finish painting before the grab.
        QTest::qWait(150);
        w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(lit(name)));
    };
    TestDataFolder f;
    ExecSql(f.db, lit("INSERT INTO mert (mert, mert_nev) VALUES (1, 'kg'), (2, 'liter'), "
                      "(3, 'db');"));
    const char* names[] = {"Finomliszt BL-55", "Kristálycukor", "Étolaj napraforgó", "Tej 2,8%",
                           "Tojás M",          "Sertéskaraj",   "Burgonya",          "Vöröshagyma"};
    for (int i = 0; i < 8; ++i) {
        // Codes are zero-padded to three digits: A001 to A008. For example, i=2 gives A003 with
        // stock 17 and price 290.
        addCollector(f.db, i + 1,
                     qPrintable(QStringLiteral("A%1").arg(i + 1, 3, 10, QLatin1Char('0'))),
                     names[i], 10 + i * 3.5, 120 + i * 85);
        // Units cycle kg, liter, db through i % 3 + 1.
        ExecSql(f.db, lit("UPDATE gyujto SET mert = ? WHERE gyujto = ?;"), {i % 3 + 1, i + 1});
    }
    // The scripted picker and number answers are queued before each AddMovementLine, which takes
    // them in order: collector, quantity, price.
    const auto receipt = [&](const char* supplier, std::vector<std::array<double, 3>> lines) {
        const int key = CreateReceipt(f.app, QDate(2011, 1, 3), lit(supplier));
        for (const auto& l : lines) {
            f.ui.pick(int(l[0]), 0);
            f.ui.number(l[1]);
            f.ui.number(l[2]);
            AddMovementLine(f.app, key);
        }
        return key;
    };
    PostMovement(f.app,
                 receipt("Metro Kereskedelmi Kft.", {{1, 25, 189}, {2, 10, 329}, {3, 6, 899}}));
    // This receipt is posted and then cancelled, so the list shows a cancelled movement.
    // confirm(true) answers the cancellation question.
    const int cancelled = receipt("Pék és Társa Bt.", {{5, 30, 59}});
    PostMovement(f.app, cancelled);
    f.ui.confirm(true);
    CancelMovement(f.app, cancelled);
    const int w = CreateWriteOff(f.app);
    f.ui.pick(4, 0);
    f.ui.number(2);
    f.ui.number(289);
    AddMovementLine(f.app, w);
    PostMovement(f.app, w);
    // The third receipt stays unposted.
    receipt("Zöldséges Kft.", {{7, 50, 129}, {8, 20, 249}, {6, 12.5, 1890}});
    RealDialogs r(f);

    ModalScript s;
    s.on(lit("Bevételezések"), [&](QWidget* win) {
        shot(win, "bevet.png");
        key(Qt::Key_F4);
    });
    s.on(lit("Bevét szerkesztése"), [&](QWidget* win) {
        shot(win, "bevet_szerkeszt.png");
        key(Qt::Key_Escape);
    });
    s.on(lit("Bevételezések"), [&](QWidget*) { key(Qt::Key_N, Qt::ControlModifier); });
    s.on(lit("Bevét szerkesztése"), [&](QWidget* win) {
        shot(win, "bevet_uj.png");
        key(Qt::Key_Escape);
    });
    // The whole screen while a line is typed in.
    const auto screen = [&](const char* name) {
        QTest::qWait(150);
        // Runs the external import command on the root window, so the picker and number dialogs,
        // which are separate windows, appear in the image.
        QProcess::execute(lit("import"), {lit("-window"), lit("root"),
                                          QDir(QString::fromLocal8Bit(dir)).filePath(lit(name))});
    };
    s.on(lit("Bevételezések"), [&](QWidget*) { key(Qt::Key_Insert); });
    s.on(lit("Raktári készletek"), [&](QWidget*) {
        // "a00" matches every seeded code.
        type(lit("a00"));
        screen("bevet_valaszt.png");
        key(Qt::Key_Return);
    });
    s.on(lit("Mennyiség"), [&](QWidget*) {
        screen("bevet_mennyiseg.png");
        key(Qt::Key_Escape);
    });
    s.on(lit("Bevételezések"), [&](QWidget* win) {
        grid(win, "gridMozgas")->setCurrentIndex(grid(win, "gridMozgas")->model()->index(0, 0));
        shot(win, "bevet_konyvelt.png");
        key(Qt::Key_Escape);
    });
    s.start();
    OpenStockMovements(r.app);

    ModalScript c;
    c.on(lit("Készletek módosítása"), [&](QWidget* win) {
        type(lit("22,5"));
        key(Qt::Key_Return);
        settle();
        shot(win, "keszlet.png");
        key(Qt::Key_Escape);
    });
    c.start();
    OpenStockCount(r.app);
}
