/*
 * Settings window "Beállítások". Its five tabs edit the shared settings row, the owner data
 * printed on forms, the two settings passwords and the waiter device options. The constructor
 * rereads the stored values, builds the tabs, fills them and records a snapshot of every control;
 * reject compares against that snapshot to offer saving. Each tab's OK runs tryAccept, which
 * validates the general tab's numbers and data path and then hands everything to SaveSettings.
 * OpenSettingsWindow checks the admin right, runs the window, reloads the settings and names the
 * changes that need a restart.
 */
#include "app/ui/Tfrm_Beallit.h"
#include "core/ListSource.h"
#include "core/ui/EnterNavigation.h"
#include "core/ui/FocusColour.h"

#include "app/DbSettings.h"
#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/Database.h"
#include "core/Defaults.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/IniFile.h"
#include "core/LocalNumber.h"
#include "core/Rights.h"
#include "core/Schema.h"
#include "core/Secrets.h"
#include "core/ShiftCount.h"
#include "core/SqlHelpers.h"
#include "core/TextUtil.h"
#include "core/ui/InputDialog.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Section of the settings file that holds the window's place; also used as the object name.
const QString kSection = QStringLiteral("frm_Beallit");
// Shown in the discount or service charge item field when no item is set or its name is not found.
const QString kNoItem = QStringLiteral("<nincs megadva>");
// The largest value the "MaxMennyiseg" field takes.
constexpr int kMaxOrderQuantityLimit = 99999;

// Right-aligned numeric text field; width is its maximum width in pixels.
QLineEdit* numberEdit(QWidget* parent, const char* name, int width = 90) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(width);
    return e;
}

QCheckBox* check(QWidget* parent, const QString& text, const char* name) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Small tool button with a tooltip, at least 28 pixels wide so that "…" and "✕" stay easy to
// click.
QToolButton* toolButton(QWidget* parent, const QString& text, const QString& hint,
                        const char* name) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(28);
    return b;
}

} // namespace

// shown_ starts from app.beall, and ReadDbSettings below then updates it from the store.
Tfrm_Beallit::Tfrm_Beallit(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), shown_(app.beall) {
    // The shared row as it is now: another workstation may have changed it.
    ReadDbSettings(app_.db, shown_);
    // The waiter device options are read on their own and are saved through SaveSettings' last
    // argument.
    waiterShown_ = ReadWaiterDeviceSettings(app_.db);
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("Beállítások"));
    setModal(true);
    // Applies the focus colouring style to every control of the window.
    setStyleSheet(FocusStyleSheet());
    ApplyFontSize(app_, this);
    auto* v = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(buildGeneralTab(), QStringLiteral("Általános"));
    tabs->addTab(buildPasswordTab(), QStringLiteral("Jelszó"));
    tabs->addTab(buildPrintTab(), QStringLiteral("Nyomtatás"));
    tabs->addTab(buildBarcodeTab(), QStringLiteral("Vonalkód"));
    tabs->addTab(buildOwnerTab(), QStringLiteral("Tulajdonos"));
    v->addWidget(tabs);
    fill();
    adjustSize();
    // The window's place is kept in the settings file under kSection.
    KeepWindowPlace(this, app_.paths.settingsFile, kSection, PlaceKind::Corner);
    udvozlet1_->setFocus();
    // Taken after fill(), so the snapshot holds the stored values; a control filled after this
    // point would count as changed.
    opened_ = controlValues();
}

// Collects all line edits, then all check boxes ("I" or "N"), then all combo texts, each group in
// findChildren order. The read-only item fields and the password fields are included, so choosing
// an item or typing a password counts as a change. Two lists only compare meaningfully when they
// come from the same window.
QStringList Tfrm_Beallit::controlValues() const {
    QStringList out;
    for (const QLineEdit* e : findChildren<QLineEdit*>())
        out << e->text();
    for (const QCheckBox* c : findChildren<QCheckBox*>())
        out << (c->isChecked() ? QStringLiteral("I") : QStringLiteral("N"));
    for (const QComboBox* c : findChildren<QComboBox*>())
        out << c->currentText();
    return out;
}

void Tfrm_Beallit::reject() {
    // Esc, every Mégsem and closing the window come here; with nothing changed, the window closes
    // without a question.
    if (controlValues() != opened_) {
        switch (app_.ui.AskSaveChanges(
            QStringLiteral("A változások nincsenek mentve.\r\nMenti őket?"))) {
        case Dialogs::SaveChoice::Save:
            // Save validates and stores exactly like OK; a refusal keeps the window open with the
            // error shown.
            if (tryAccept())
                accept();
            return;
        case Dialogs::SaveChoice::Cancel:
            return;
        case Dialogs::SaveChoice::Discard:
            break;
        }
    }
    QDialog::reject();
}

// Each tab gets its own OK and Mégsem pair with the same behaviour.
QWidget* Tfrm_Beallit::buttonRow(QWidget* tab) {
    auto* row = new QWidget(tab);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 0);
    h->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), row);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto* cancel = new QPushButton(QStringLiteral("Mégsem"), row);
    cancel->setObjectName(QStringLiteral("btnMegsem"));
    for (QPushButton* b : {ok, cancel}) {
        // Not auto-default, so Enter in a field never presses OK or Mégsem by itself.
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        h->addWidget(b);
    }
    connect(ok, &QPushButton::clicked, this, [this] {
        if (tryAccept())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

QWidget* Tfrm_Beallit::buildGeneralTab() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    auto* cols = new QHBoxLayout;

    auto* left = new QGroupBox(QStringLiteral("Adatok"), tab);
    auto* form = new QFormLayout(left);
    form->setLabelAlignment(Qt::AlignRight);

    auto* greet =
        new QLabel(QStringLiteral("Üdvözlet szövege a fogyasztási listán (max 42 betű)"), left);
    udvozlet1_ = new QLineEdit(left);
    udvozlet1_->setObjectName(QStringLiteral("edUdvozlet1"));
    udvozlet2_ = new QLineEdit(left);
    udvozlet2_->setObjectName(QStringLiteral("edUdvozlet2"));
    // Both greeting lines hold 42 characters, and each is wide enough to show all 42 at the
    // average character width plus 16 pixels.
    for (QLineEdit* e : {udvozlet1_, udvozlet2_}) {
        e->setMaxLength(42);
        e->setMinimumWidth(42 * fontMetrics().averageCharWidth() + 16);
    }
    greet->setBuddy(udvozlet1_);
    form->addRow(greet);
    form->addRow(udvozlet1_);
    form->addRow(udvozlet2_);

    utvonal_ = new QLineEdit(left);
    utvonal_->setObjectName(QStringLiteral("edUtvonal"));
    utvonal_->setToolTip(QStringLiteral("Az adatmappa, vagy adatbázis-kiszolgáló esetén a "
                                        "postgresql://gép/adatbázis cím"));
    auto* browse =
        toolButton(left, QStringLiteral("…"), QStringLiteral("Mappa tallózása"), "btnUtvonal");
    connect(browse, &QToolButton::clicked, this, [this] { browseFolder(); });
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(utvonal_, 1);
    pathRow->addWidget(browse);
    auto* pathLabel = new QLabel(QStringLiteral("Adatbázis elérési útvonala"), left);
    pathLabel->setBuddy(utvonal_);
    form->addRow(pathLabel);
    form->addRow(pathRow);

    afaKulcs_ = numberEdit(left, "edAfaKulcs");
    muszakDb_ = numberEdit(left, "edMuszakDb");
    kisAdagAr_ = numberEdit(left, "edKisAdagAr");
    maxMennyiseg_ = numberEdit(left, "edMaxMennyiseg");
    maxMennyiseg_->setToolTip(QStringLiteral("Egy rendelési sorba legfeljebb ennyi adag írható"));
    form->addRow(QStringLiteral("ÁFA kulcs"), afaKulcs_);
    form->addRow(QStringLiteral("Műszakok száma"), muszakDb_);
    form->addRow(QStringLiteral("Kisadag ár szorzó"), kisAdagAr_);
    form->addRow(QStringLiteral("Max. mennyiség"), maxMennyiseg_);

    // Builds one item row: a name field with a chooser and a clear button. item is bound by
    // reference to the member id (kedvsor_ or szervsor_), which the buttons update. The id is what
    // tryAccept saves; the field only shows the item's name.
    auto itemRow = [&](const QString& caption, QLineEdit*& field, int& item, const char* edName,
                       const char* chooseName, const char* clearName) {
        field = new QLineEdit(left);
        field->setObjectName(QString::fromLatin1(edName));
        // Read-only and out of the focus chain, so the value changes only through the two buttons.
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        auto* choose = toolButton(left, QStringLiteral("…"),
                                  QStringLiteral("Cikk választása az árlistából"), chooseName);
        auto* clear = toolButton(left, QStringLiteral("✕"),
                                 QStringLiteral("Nincs kedvezmény adás lehetőség"), clearName);
        QLineEdit* f = field;
        connect(choose, &QToolButton::clicked, this, [this, &item, f] { chooseItem(item, f); });
        connect(clear, &QToolButton::clicked, this, [this, &item, f] {
            // 0 means no item, for which showItem shows the placeholder.
            item = 0;
            showItem(f, 0);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(field, 1);
        row->addWidget(choose);
        row->addWidget(clear);
        form->addRow(caption, row);
    };
    itemRow(QStringLiteral("Kedvezmény sor cikk"), kedvSor_, kedvsor_, "edKedvSor",
            "btnKedvValaszt", "btnKedvTorol");
    itemRow(QStringLiteral("Szervizdíj sor cikk"), szervSor_, szervsor_, "edSzervSor",
            "btnSzervValaszt", "btnSzervTorol");
    cols->addWidget(left, 3);

    auto* right = new QGroupBox(QStringLiteral("Működés"), tab);
    auto* rv = new QVBoxLayout(right);
    teljesKep_ = check(right, QStringLiteral("Megnyitáskor teljes képernyő"), "chkTeljesKep");
    pincerKerdez_ =
        check(right, QStringLiteral("Rendelésnél rákérdez a pincérre"), "chkPincerKerdez");
    vanAdossag_ = check(right, QStringLiteral("Van hitelkezelés"), "chkVanAdossag");
    vanValuta_ =
        check(right, QStringLiteral("Fogyasztási listán valutát is megjelenít (csak végösszeg)"),
              "chkVanValuta");
    mutatAfa_ =
        check(right, QStringLiteral("ÁFA összesítést megjelenít fogyasztási lista nyomtatásakor"),
              "chkMutatAfa");
    pincerNyom_ =
        check(right, QStringLiteral("Tobrin megjelenítése fogyasztási listán"), "chkPincerNyom");
    pinPincer_ =
        check(right, QStringLiteral("Tobrin választásnál PIN kódot használ"), "chkPinPincer");
    kedvNevhez_ = check(right, QStringLiteral("Kedvezményt vendéghez köti"), "chkKedvNevhez");
    pincerBuksza_ =
        check(right, QStringLiteral("Fizetésnél pincér PIN kódot kér (elszámoltatáshoz)"),
              "chkPincerBuksza");
    vanKerdes_ =
        check(right, QStringLiteral("Van megerősítő kérdés kifizettetésnél"), "chkVanKerdes");
    kapottOsszeg_ =
        check(right, QStringLiteral("Készpénzes fizetésnél kapott összeg és visszajáró"),
              "chkKapottOsszeg");
    pincerFizet_ = check(right, QStringLiteral("Fizetés a pincér eszközén"), "chkPincerFizet");
    vakSzamolas_ = check(right, QStringLiteral("Kasszazárásnál a várt összeg rejtve a számolásig"),
                         "chkVakSzamolas");
    for (QCheckBox* c :
         {teljesKep_, pincerKerdez_, vanAdossag_, vanValuta_, mutatAfa_, pincerNyom_, pinPincer_,
          kedvNevhez_, pincerBuksza_, vanKerdes_, kapottOsszeg_, pincerFizet_, vakSzamolas_})
        rv->addWidget(c);
    // Idle minutes after which the waiter device is logged out; tryAccept accepts 1 to
    // kMaxWaiterIdleMinutes.
    pincerUres_ = numberEdit(right, "edPincerUres", 60);
    auto* idleRow = new QHBoxLayout;
    auto* idleLabel =
        new QLabel(QStringLiteral("Pincér eszköz kiléptetése tétlenség után (perc)"), right);
    idleLabel->setBuddy(pincerUres_);
    idleRow->addWidget(idleLabel);
    idleRow->addWidget(pincerUres_);
    idleRow->addStretch(1);
    rv->addLayout(idleRow);
    rv->addStretch(1);
    cols->addWidget(right, 2);

    v->addLayout(cols, 1);
    v->addWidget(buttonRow(tab));
    return tab;
}

QWidget* Tfrm_Beallit::buildPasswordTab() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    // A stored password is replaced by typing a new one, or removed with its
    // "Jelszó törlése" box (then an empty entry passes).
    auto passwordBox = [&](const QString& group, const QString& label, const char* name,
                           const char* clearName, bool isSet, QCheckBox*& clear) {
        auto* box = new QGroupBox(group, tab);
        auto* form = new QFormLayout(box);
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        SetMaskCharacter(e, QLatin1Char('*'));
        e->setMaximumWidth(260);
        e->setPlaceholderText(isSet ? QStringLiteral("beállítva – üresen hagyva nem változik")
                                    : QStringLiteral("nincs beállítva"));
        form->addRow(label, e);
        clear = new QCheckBox(QStringLiteral("Jelszó törlése"), box);
        clear->setObjectName(QString::fromLatin1(clearName));
        clear->setEnabled(isSet);
        // With the edit as context object, the connection lasts only as long as the edit.
        QObject::connect(clear, &QCheckBox::toggled, e, [e](bool on) {
            if (on)
                e->clear();
            e->setEnabled(!on);
        });
        form->addRow(QString(), clear);
        v->addWidget(box);
        return e;
    };
    stornoJelszo_ = passwordBox(
        QStringLiteral("Sztornózás jelszava"), QStringLiteral("sztornó jelszava"), "edStornoJelszo",
        "chkStornoJelszoTorol", !shown_.stornojelszo.isEmpty(), stornoJelszoTorol_);
    szervizJelszo_ =
        passwordBox(QStringLiteral("Szervízdíj jelszava"), QStringLiteral("szervízdíj jelszava"),
                    "edSzervizJelszo", "chkSzervizJelszoTorol", !shown_.szervizjelszo.isEmpty(),
                    szervizJelszoTorol_);
    vanSzervizJelszo_ =
        check(tab, QStringLiteral("Szervízdíj csak jelszóval"), "chkVanSzervizJelszo");
    v->addWidget(vanSzervizJelszo_);
    auto* note = new QLabel(QStringLiteral("A jelszavak titkosítva tárolódnak. Új jelszó "
                                           "megadásához írja be az új jelszót."),
                            tab);
    note->setWordWrap(true);
    note->setEnabled(false);
    v->addWidget(note);
    v->addStretch(1);
    v->addWidget(buttonRow(tab));
    return tab;
}

QWidget* Tfrm_Beallit::buildPrintTab() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    auto* box = new QGroupBox(QStringLiteral("Nyomtatás"), tab);
    auto* bv = new QVBoxLayout(box);
    keskenyBlokk_ = check(box, QStringLiteral("Keskeny blokknyomtató (57mm)"), "chkKeskenyBlokk");
    elobbNyomkep_ = check(box, QStringLiteral("Előbb nyomtatási kép (kivéve fogyasztási listán)"),
                          "chkElobbNyomkep");
    csilivili_ = check(box, QStringLiteral("Grafikus nyomtatás engedélyezett"), "chkGrafikus");
    figyelmeztetes_ =
        check(box, QStringLiteral("\"KÉSZPÉNZ ÁTVÉTELÉRE NEM JOGOSÍT\" felirat megjelenítés"),
              "chkFigyelmeztetes");
    for (QCheckBox* c : {keskenyBlokk_, elobbNyomkep_, csilivili_, figyelmeztetes_})
        bv->addWidget(c);
    v->addWidget(box);
    v->addStretch(1);
    v->addWidget(buttonRow(tab));
    return tab;
}

QWidget* Tfrm_Beallit::buildBarcodeTab() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    auto* box = new QGroupBox(QStringLiteral("80mm bizonylat árkódos vonalkód nyomtatása"), tab);
    auto* form = new QFormLayout(box);
    barcodeEnabled_ = check(box, QStringLiteral("Árkódos vonalkód nyomtatás"), "chkBarcodeEnabled");
    barcodePrefix_ = new QLineEdit(box);
    barcodePrefix_->setObjectName(QStringLiteral("edBarcodePrefix"));
    barcodePrefix_->setMaximumWidth(120);
    barcodeFont_ = new QComboBox(box);
    barcodeFont_->setObjectName(QStringLiteral("cbBarcodeFont"));
    // Editable and offering every installed font family. NoInsert keeps typed names out of the
    // list, but a typed name is still what currentText gives to tryAccept.
    barcodeFont_->setEditable(true);
    barcodeFont_->addItems(QFontDatabase::families());
    barcodeFont_->setMinimumWidth(260);
    barcodeFont_->setMaximumWidth(360);
    barcodeFont_->setInsertPolicy(QComboBox::NoInsert);
    barcodeFont_->lineEdit()->setPlaceholderText(QStringLiteral("válasszon betűtípust"));
    barcodeFontSize_ = numberEdit(box, "edBarcodeFontSize", 70);
    form->addRow(barcodeEnabled_);
    form->addRow(QStringLiteral("Árkód prefix"), barcodePrefix_);
    form->addRow(QStringLiteral("Betűtípus"), barcodeFont_);
    form->addRow(QStringLiteral("Betű méret"), barcodeFontSize_);
    v->addWidget(box);
    v->addStretch(1);
    v->addWidget(buttonRow(tab));
    return tab;
}

QWidget* Tfrm_Beallit::buildOwnerTab() {
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    auto* box = new QGroupBox(QStringLiteral("A nyomtatványokon megjelenő adatok"), tab);
    auto* form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignRight);
    // Parallel arrays: the i-th column name, label, owner_ field, value in fill() and field in
    // tryAccept must stay in the same order.
    static const char* columns[9] = {"tulajdonos", "telefon", "mobil",   "fax",           "irsz",
                                     "varos",      "cim",     "adoszam", "bankszamlaszam"};
    static const char* labels[9] = {"Név",   "Telefon", "Mobil",   "Fax",           "Irányítószám",
                                    "Város", "Cím",     "Adószám", "Bankszámlaszám"};
    for (int i = 0; i < 9; ++i) {
        auto* e = new QLineEdit(box);
        const QString col = QString::fromLatin1(columns[i]);
        e->setObjectName(QStringLiteral("ed_") + col);
        // The column width w limits the length, and the field is at most 48 average characters
        // wide. w = 20 gives 20 characters plus 24 pixels, while w = 100 is capped at 48
        // characters. A width of 0 or less leaves both unlimited.
        if (const int w = ColumnWidth(QStringLiteral("tulajdonos"), col); w > 0) {
            e->setMaxLength(w);
            e->setMaximumWidth(qMin(w, 48) * fontMetrics().averageCharWidth() + 24);
        }
        owner_[i] = e;
        form->addRow(QString::fromUtf8(labels[i]), e);
    }
    v->addWidget(box);
    v->addStretch(1);
    v->addWidget(buttonRow(tab));
    return tab;
}

void Tfrm_Beallit::fill() {
    // Fills every control from shown_ and waiterShown_; the owner data is read from the store
    // here, not in the constructor.
    const TBeall& b = shown_;
    udvozlet1_->setText(b.UdvozletSzoveg);
    udvozlet2_->setText(b.UdvozletSzoveg2);
    teljesKep_->setChecked(b.TeljesKep);
    // Shown with native separators; tryAccept turns them back into forward slashes.
    utvonal_->setText(QDir::toNativeSeparators(b.utvonal));
    afaKulcs_->setText(FormatGeneral(b.defafakulcs));
    muszakDb_->setText(QString::number(b.muszakdb));
    kisAdagAr_->setText(FormatGeneral(b.KisAdagAr));
    maxMennyiseg_->setText(QString::number(b.MaxMennyiseg));
    kedvsor_ = b.kedvsor;
    szervsor_ = b.szervsor;
    showItem(kedvSor_, kedvsor_);
    showItem(szervSor_, szervsor_);
    pincerKerdez_->setChecked(b.PincerKerdez);
    vanAdossag_->setChecked(b.VanAdossag);
    vanValuta_->setChecked(b.VanValuta);
    mutatAfa_->setChecked(b.MutatAfa);
    pincerNyom_->setChecked(b.PincerNyom);
    pinPincer_->setChecked(b.PinPincer);
    kedvNevhez_->setChecked(b.KedvNevhez);
    pincerBuksza_->setChecked(b.pincerbuksza);
    vanKerdes_->setChecked(b.vankerdes);
    kapottOsszeg_->setChecked(b.KapottOsszeg);
    vakSzamolas_->setChecked(b.VakSzamolas);
    pincerFizet_->setChecked(waiterShown_.payOnDevice);
    pincerUres_->setText(QString::number(waiterShown_.idleMinutes));
    vanSzervizJelszo_->setChecked(b.vanszervizjelszo);
    keskenyBlokk_->setChecked(b.keskenyblokk);
    elobbNyomkep_->setChecked(b.elobbnyomkep);
    csilivili_->setChecked(b.csiliviliblokk);
    figyelmeztetes_->setChecked(b.vanfigyelmeztetes);
    barcodeEnabled_->setChecked(b.BarcodeEnabled);
    barcodePrefix_->setText(b.BarcodePrefix);
    barcodeFont_->setCurrentText(b.BarcodeFont);
    barcodeFontSize_->setText(QString::number(b.BarcodeFontSize));

    const TTulajdonos o = ReadOwner(app_.db);
    const QString values[9] = {o.tulajdonos, o.telefon, o.mobil,   o.fax,           o.irsz,
                               o.varos,      o.cim,     o.adoszam, o.bankszamlaszam};
    for (int i = 0; i < 9; ++i)
        owner_[i]->setText(values[i]);
}

void Tfrm_Beallit::showItem(QLineEdit* field, int item) {
    // Item 0 needs no lookup. A nonzero id whose name is not found also shows kNoItem, but the id
    // itself is kept.
    const QString name =
        item == 0 ? QString()
                  : LookupName(app_.db, QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev"),
                               QStringLiteral("cikkazon"), item);
    field->setText(name.isEmpty() ? kNoItem : name);
}

void Tfrm_Beallit::chooseItem(int& item, QLineEdit* field) {
    // The picker starts on the current item; a negative result means nothing was chosen and
    // changes nothing.
    const int chosen = app_.ui.PickPriceListItem(item);
    if (chosen < 0)
        return;
    item = chosen;
    showItem(field, item);
}

void Tfrm_Beallit::browseFolder() {
    // Starts in the typed folder; an empty result, such as a cancel, leaves the field as it was.
    const QString dir =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Adatbázis mappa kiválasztása"),
                                          QDir::fromNativeSeparators(utvonal_->text()));
    if (!dir.isEmpty())
        utvonal_->setText(QDir::toNativeSeparators(dir));
}

bool Tfrm_Beallit::tryAccept() {
    // Shows the error, switches to the first tab, where every checked field lives, and selects the
    // field for retyping; always returns false.
    auto refuse = [this](QLineEdit* field, const QString& text) {
        app_.ui.ErrorBox(text);
        if (QTabWidget* tabs = findChild<QTabWidget*>())
            tabs->setCurrentIndex(0);
        field->setFocus();
        field->selectAll();
        return false;
    };
    bool ok = false;
    // Surrounding spaces are ignored, so " 3 " passes; letters or decimals such as "2,5" make
    // toInt fail.
    const int muszakdb = muszakDb_->text().trimmed().toInt(&ok);
    if (!ok)
        return refuse(muszakDb_,
                      QStringLiteral("'%1' nem érvényes egész szám.").arg(muszakDb_->text()));
    // A count that BoundedShiftCount would change is out of range; the message gives the range 1
    // to kMaxShiftsPerDay.
    if (muszakdb != BoundedShiftCount(muszakdb))
        return refuse(
            muszakDb_,
            QStringLiteral("A műszakok száma 1 és %1 között lehet.").arg(kMaxShiftsPerDay));
    const int maxMennyiseg = maxMennyiseg_->text().trimmed().toInt(&ok);
    if (!ok)
        return refuse(maxMennyiseg_,
                      QStringLiteral("'%1' nem érvényes egész szám.").arg(maxMennyiseg_->text()));
    // From 1 to 99999 portions per order line; 0 and 100000 are refused.
    if (maxMennyiseg < 1 || maxMennyiseg > kMaxOrderQuantityLimit)
        return refuse(maxMennyiseg_,
                      QStringLiteral("A legnagyobb rendelhető mennyiség 1 és %1 között lehet.")
                          .arg(kMaxOrderQuantityLimit));
    // StrictLocalNumber gives no value for text it cannot read as a number, and the field is then
    // refused.
    const auto kisAdag = StrictLocalNumber(kisAdagAr_->text());
    if (!kisAdag)
        return refuse(kisAdagAr_,
                      QStringLiteral("'%1' nem érvényes szám.").arg(kisAdagAr_->text()));
    const int idle = pincerUres_->text().trimmed().toInt(&ok);
    // A failed conversion and an out-of-range value share one message.
    if (!ok || idle < 1 || idle > kMaxWaiterIdleMinutes)
        return refuse(pincerUres_, QStringLiteral("A pincér eszköz tétlenségi ideje 1 és %1 perc "
                                                  "között lehet.")
                                       .arg(kMaxWaiterIdleMinutes));
    // An empty VAT field saves kDefaultVatRate; a filled one must read as a number.
    std::optional<double> afa = kDefaultVatRate;
    if (!afaKulcs_->text().trimmed().isEmpty()) {
        afa = StrictLocalNumber(afaKulcs_->text());
        if (!afa)
            return refuse(afaKulcs_,
                          QStringLiteral("'%1' nem érvényes szám.").arg(afaKulcs_->text()));
    }

    // The path must come back from the settings file exactly as chosen, or
    // the next start would look for another folder.
    if (const QString problem = IniValueProblem(QDir::fromNativeSeparators(utvonal_->text()));
        !problem.isEmpty())
        return refuse(utvonal_, QStringLiteral("Az adatbázis elérési útvonala nem menthető "
                                               "változatlanul a beállítási fájlba: %1.")
                                    .arg(problem));
    // Checked on the text as typed, with its native separators.
    if (LocationHoldsPassword(utvonal_->text()))
        return refuse(utvonal_,
                      QStringLiteral("Az adatbázis-kiszolgáló címében ne legyen jelszó: a "
                                     "beállítási fájlba nem kerülhet. A jelszót a ~/.pgpass "
                                     "fájl adja, vagy a program induláskor kéri."));

    // Built on shown_, so every TBeall field without a control keeps its stored value. Nothing is
    // stored until every check above has passed.
    TBeall b = shown_;
    b.UdvozletSzoveg = udvozlet1_->text();
    b.UdvozletSzoveg2 = udvozlet2_->text();
    b.TeljesKep = teljesKep_->isChecked();
    b.utvonal = QDir::fromNativeSeparators(utvonal_->text());
    // Both optionals hold a value here: afa starts with the default, and an unreadable kisAdag was
    // refused above.
    b.defafakulcs = *afa;
    b.muszakdb = muszakdb;
    b.KisAdagAr = *kisAdag;
    b.MaxMennyiseg = maxMennyiseg;
    b.kedvsor = kedvsor_;
    b.szervsor = szervsor_;
    b.PincerKerdez = pincerKerdez_->isChecked();
    b.VanAdossag = vanAdossag_->isChecked();
    b.VanValuta = vanValuta_->isChecked();
    b.MutatAfa = mutatAfa_->isChecked();
    b.PincerNyom = pincerNyom_->isChecked();
    b.PinPincer = pinPincer_->isChecked();
    b.KedvNevhez = kedvNevhez_->isChecked();
    b.pincerbuksza = pincerBuksza_->isChecked();
    b.vankerdes = vanKerdes_->isChecked();
    b.KapottOsszeg = kapottOsszeg_->isChecked();
    b.VakSzamolas = vakSzamolas_->isChecked();
    b.vanszervizjelszo = vanSzervizJelszo_->isChecked();
    b.keskenyblokk = keskenyBlokk_->isChecked();
    b.elobbnyomkep = elobbNyomkep_->isChecked();
    b.csiliviliblokk = csilivili_->isChecked();
    b.vanfigyelmeztetes = figyelmeztetes_->isChecked();
    b.BarcodeEnabled = barcodeEnabled_->isChecked();
    b.BarcodePrefix = barcodePrefix_->text();
    b.BarcodeFont = barcodeFont_->currentText();
    b.BarcodeFontSize = ParseWhole(barcodeFontSize_->text());
    TTulajdonos o;
    QString* fields[9] = {&o.tulajdonos, &o.telefon, &o.mobil,   &o.fax,           &o.irsz,
                          &o.varos,      &o.cim,     &o.adoszam, &o.bankszamlaszam};
    // Owner fields are trimmed before saving; the other texts are saved as typed.
    for (int i = 0; i < 9; ++i)
        *fields[i] = owner_[i]->text().trimmed();
    // An empty password field keeps the stored password (unless it is to be
    // cleared); a typed one replaces it.
    return SaveSettings(app_, b, o, stornoJelszo_->text(), szervizJelszo_->text(),
                        {stornoJelszoTorol_->isChecked(), szervizJelszoTorol_->isChecked()},
                        WaiterDeviceSettings{pincerFizet_->isChecked(), idle});
}

void Tfrm_Beallit::keyPressEvent(QKeyEvent* e) {
    // With Ctrl held, HandleEnterKey is not consulted and the key goes to QDialog; otherwise a key
    // it reports as handled stops here.
    if (!(e->modifiers() & Qt::ControlModifier) && HandleEnterKey(e))
        return;
    QDialog::keyPressEvent(e);
}

void OpenSettingsWindow(AppContext& app, QWidget* parent) {
    if (!CheckRight(app, Right::Admin))
        return;
    // Kept to compare with the settings reloaded after the window closes.
    const TBeall before = app.beall;
    bool saved = false;
    // The constructor reads the store too, so a database failure while building or running the
    // window is reported and counts as not saved.
    try {
        Tfrm_Beallit w(app, parent);
        saved = w.exec() == QDialog::Accepted;
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
    try {
        // Reloaded in every case, also after a cancel or an error, so app.beall afterwards always
        // comes from LoadDbSettings.
        LoadDbSettings(app);
    } catch (const DbError& e) {
        app.ui.ErrorBox(e.message());
    }
    // Only a save can ask for a restart; the list names each setting that SettingsNeedingRestart
    // finds changed between the old and the reloaded values.
    const QStringList restart = saved ? SettingsNeedingRestart(before, app.beall) : QStringList();
    if (!restart.isEmpty())
        app.ui.WarningBox(QStringLiteral("A többi beállítás már érvényes. Indítsa újra a "
                                         "programot, hogy ezek is érvénybe lépjenek:\r\n") +
                          restart.join(QStringLiteral("\r\n")));
}
