/*
 * Collects the translatable texts of a window into keyed entries and writes language-file texts
 * back onto it. Keys walks the window depth-first through Collector and returns each key with its
 * current text and a setter. WindowCaptions keeps only the key and text, and ApplyCaptions
 * rebuilds the same list and calls the setter of each matching key. LanguageTexts is installed as
 * an application-wide event filter and runs this on every top-level window when it shows: first
 * the optional export into the template file, then the chosen language file's texts.
 * ChooseLanguage builds the frm_Lang dialog with named widgets, so it is keyed like the other
 * windows.
 */
#include "app/ui/WindowTexts.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/ui/LiveText.h"
#include "core/ui/WindowPlace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

using Setter = std::function<void(const QString&)>;

// One text of the window: its key in the language file, its current text, and the setter that puts
// a new text back. An empty setter marks a key that is exported but never applied.
struct Key {
    QString key;
    QString text;
    Setter set;
};

// An object counts as named only if its name is non-empty and does not start with Qt's own "qt_"
// prefix; every other object gets a kind-and-number key from Collector::name.
bool Named(const QObject* o) {
    return !o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_"));
}

// Qt's own parts of a widget (the tab bar, the tool bar's extension button …).
bool Internal(const QObject* o) {
    return o->objectName().startsWith(QLatin1String("qt_"));
}

// The keys of one window, in the order of its children. An object without a
// name is keyed by its kind and its number among the unnamed ones of that
// kind in the window ("Label_3"): the same window builds the same keys.
class Collector {
public:
    explicit Collector(std::vector<Key>& out) : out_(out) {}

    // Walks the children depth-first and keys each child before its own children, so a parent's
    // texts come before those inside it. Skipped status bars and other top-level windows are
    // skipped together with all their children.
    void collect(QObject* o) {
        for (QObject* c : o->children()) {
            // The status bar shows who is logged in, the position, the hints: data.
            if (qobject_cast<QStatusBar*>(c))
                continue;
            if (auto* menu = qobject_cast<QMenu*>(c)) {
                // A pop-up of its own, but its title is a text of this window.
                if (!Internal(menu) && !IsLiveText(menu)) {
                    const QString n = name(menu, "Menu");
                    if (!menu->title().isEmpty())
                        add(n + QStringLiteral(".Caption"), menu->title(),
                            [menu](const QString& v) { menu->setTitle(v); });
                }
                // The menu's children (its actions) are walked even when the menu itself is
                // internal or live text.
                collect(menu);
                continue;
            }
            if (auto* w = qobject_cast<QWidget*>(c); w && w->isWindow())
                continue; // another window has its own section
            if (!Internal(c) && !IsLiveText(c))
                keysOf(c);
            collect(c);
        }
    }

private:
    // Numbers are counted per kind and start at 1. A number is taken whenever an unnamed object is
    // named, even if its text is empty and no key is added. So an empty label still shifts the
    // labels after it, which keeps the keys stable as long as the window's children stay the same.
    QString name(const QObject* o, const char* kind) {
        if (Named(o))
            return o->objectName();
        return QStringLiteral("%1_%2").arg(QLatin1String(kind)).arg(++unnamed_[kind]);
    }

    void add(const QString& key, const QString& text, Setter set) {
        out_.push_back({key, text, std::move(set)});
    }

    void keysOf(QObject* c) {
        if (auto* a = qobject_cast<QAction*>(c)) {
            // Actions without a name are Qt's own or a widget's.
            if (Named(a) && !a->isSeparator()) {
                const QString n = a->objectName();
                add(n + QStringLiteral(".Caption"), a->text(),
                    [a](const QString& v) { a->setText(v); });
                // The hint key is exported with the caption text and has no setter, so
                // ApplyCaptions leaves it unchanged.
                add(n + QStringLiteral(".Hint"), a->text(), {});
                // The short caption of a tool-bar button, where it differs.
                if (a->iconText() != a->text())
                    add(n + QStringLiteral(".IconText"), a->iconText(),
                        [a](const QString& v) { a->setIconText(v); });
            }
        } else if (auto* box = qobject_cast<QGroupBox*>(c)) {
            const QString n = name(box, "GroupBox");
            if (!box->title().isEmpty())
                add(n + QStringLiteral(".Caption"), box->title(),
                    [box](const QString& v) { box->setTitle(v); });
            // Items are numbered by their place among the box's direct radio buttons. A live-text
            // button keeps its index but adds no key, so the third button is still Item2.
            const QList<QRadioButton*> items =
                box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
            for (int i = 0; i < items.size(); ++i) {
                QRadioButton* b = items[i];
                if (!IsLiveText(b))
                    add(n + QStringLiteral(".Item%1").arg(i), b->text(),
                        [b](const QString& v) { b->setText(v); });
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            // A radio button of a group box is one of its items; a tool-bar
            // button shows its action's texts.
            const bool item =
                qobject_cast<QRadioButton*>(b) && qobject_cast<QGroupBox*>(b->parent());
            auto* tool = qobject_cast<QToolButton*>(b);
            // These buttons are reached again when collect recurses into the group box or tool
            // bar; they return here so they are not keyed twice.
            if (item || (tool && tool->defaultAction()))
                return;
            const char* kind = qobject_cast<QCheckBox*>(b)      ? "CheckBox"
                               : qobject_cast<QRadioButton*>(b) ? "RadioButton"
                                                                : "Button";
            const QString n = name(b, kind);
            if (!b->text().isEmpty())
                add(n + QStringLiteral(".Caption"), b->text(),
                    [b](const QString& v) { b->setText(v); });
        } else if (auto* l = qobject_cast<QLabel*>(c)) {
            const QString n = name(l, "Label");
            if (!l->text().isEmpty())
                add(n + QStringLiteral(".Caption"), l->text(),
                    [l](const QString& v) { l->setText(v); });
        } else if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
            for (int i = 0; i < tabs->count(); ++i) {
                QWidget* page = tabs->widget(i);
                // Each tab's setter is bound to its index, so a text lands on whatever page sits
                // at that position when it is applied.
                add(name(page, "TabSheet") + QStringLiteral(".Caption"), tabs->tabText(i),
                    [tabs, i](const QString& v) { tabs->setTabText(i, v); });
            }
        } else if (auto* grid = qobject_cast<QTableView*>(c); grid && grid->model()) {
            const QString n = name(grid, "Grid");
            QAbstractItemModel* m = grid->model();
            for (int i = 0; i < m->columnCount(); ++i) {
                // Both placeholders take the column number: column 2 of the first unnamed grid
                // gives "Grid_1[2].Caption.Item2". The setter passes the text to the model's
                // setHeaderData.
                add(n + QStringLiteral("[%1].Caption.Item%1").arg(i),
                    m->headerData(i, Qt::Horizontal).toString(),
                    [m, i](const QString& v) { m->setHeaderData(i, Qt::Horizontal, v); });
            }
        }
    }

    std::vector<Key>& out_;
    // Counts of unnamed objects per kind. They are local to one Collector, and so to one Keys
    // call.
    QHash<QByteArray, int> unnamed_;
};

// Each call uses a fresh Collector, which restarts the numbering. Two calls on an unchanged window
// therefore yield the same keys in the same order, and the window title always comes first as
// "Caption".
std::vector<Key> Keys(QWidget* window) {
    std::vector<Key> out;
    if (!IsLiveText(window))
        out.push_back({QStringLiteral("Caption"), window->windowTitle(),
                       [window](const QString& v) { window->setWindowTitle(v); }});
    Collector(out).collect(window);
    return out;
}

} // namespace

CaptionEntries WindowCaptions(QWidget* window) {
    CaptionEntries out;
    for (const Key& k : Keys(window))
        out.emplace_back(k.key, k.text);
    return out;
}

void ApplyCaptions(QWidget* window, const CaptionEntries& entries) {
    const std::vector<Key> keys = Keys(window);
    // Every entry is matched against every key. A key that appears twice in the window gets the
    // value on each of its objects, and entries with no matching key are ignored.
    for (const auto& [key, value] : entries) {
        for (const Key& k : keys) {
            if (k.key == key && k.set)
                k.set(value);
        }
    }
}

LanguageTexts::LanguageTexts(const AppContext& app, bool exportCaptions, QObject* parent)
    : QObject(parent), app_(app), export_(exportCaptions) {}

void LanguageTexts::refresh(QWidget* window) {
    if (!window || !Named(window))
        return;
    const QString section = window->objectName();
    // The export runs before any language text is applied, so the template receives the texts the
    // window holds at the moment it shows.
    if (export_)
        MergeCaptions(LanguageTemplateFile(app_.paths.settingsFolder), section,
                      WindowCaptions(window));
    // With no language chosen the window keeps its built-in texts. A language file that yields no
    // lines leaves them unchanged too.
    if (app_.beall.Lang.isEmpty())
        return;
    const IniFile& ini = language();
    if (ini.lines().isEmpty())
        return;
    QStringList keys;
    for (const auto& entry : WindowCaptions(window))
        keys << entry.first;
    ApplyCaptions(window, ReadCaptions(ini, section, keys));
}

const IniFile& LanguageTexts::language() {
    // Only the file name is compared, so choosing the same name again does not re-read a file that
    // has changed on disk.
    if (loadedFile_ != app_.beall.Lang) {
        loadedFile_ = app_.beall.Lang;
        QString problem;
        loaded_ = ReadLanguageFile(loadedFile_, &problem);
        // The message box is a window too: it finds the file loaded already.
        if (!problem.isEmpty())
            app_.ui.ErrorBox(problem);
    }
    return loaded_;
}

bool LanguageTexts::eventFilter(QObject* watched, QEvent* event) {
    // Because the filter is installed on the application, it sees events of every object. Only a
    // Show event of a top-level widget triggers a refresh, and the event is always passed on.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow())
            refresh(w);
    }
    return QObject::eventFilter(watched, event);
}

LanguageTexts* InstallLanguageTexts(const AppContext& app, bool exportCaptions, QObject* owner) {
    auto* texts = new LanguageTexts(app, exportCaptions, owner);
    // The filter stays active until the owner deletes it as its child.
    qApp->installEventFilter(texts);
    return texts;
}

bool ChooseLanguage(AppContext& app, QWidget* parent, QString& chosen) {
    const QStringList names = LanguageFileNames(app.paths.settingsFolder);
    if (names.isEmpty()) {
        app.ui.ErrorBox(QStringLiteral("Nincsenek nyelvi file-ok."));
        return false;
    }
    QDialog d(parent);
    // These object names give the dialog its own section (frm_Lang) and its own button keys, so
    // the filter translates it like any other window when it shows.
    d.setObjectName(QStringLiteral("frm_Lang"));
    auto* list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("lbNyelvek"));
    list->addItems(names);
    list->setCurrentRow(0);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btOK"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Mégsem"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btMegsem"));
    QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(list);
    layout->addWidget(box);
    KeepWindowPlace(&d, app.paths.settingsFile, QStringLiteral("frm_Lang"), PlaceKind::Corner);
    // Accepting also needs a current item. The first row is preselected, so OK alone picks it, and
    // a double-click accepts the clicked row.
    const bool ok = d.exec() == QDialog::Accepted && list->currentItem();
    if (ok)
        chosen = list->currentItem()->text();
    return ok;
}
