#include "app/ui/WindowTexts.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/ui/WindowPlace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

namespace {

using Setter = std::function<void(const QString&)>;

struct Key {
    QString key;
    QString text;
    Setter set;
};

bool Named(const QObject* o) {
    return !o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_"));
}

QList<QRadioButton*> RadioItems(QGroupBox* box) {
    return box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
}

void Collect(QObject* o, std::vector<Key>& out) {
    for (QObject* c : o->children()) {
        if (auto* w = qobject_cast<QWidget*>(c); w && w->isWindow())
            continue; // another window has its own section
        if (Named(c)) {
            const QString n = c->objectName();
            if (auto* a = qobject_cast<QAction*>(c)) {
                if (!a->isSeparator()) {
                    out.push_back({n + QStringLiteral(".Caption"), a->text(),
                                   [a](const QString& v) { a->setText(v); }});
                    out.push_back({n + QStringLiteral(".Hint"), a->text(), {}});
                }
            } else if (auto* box = qobject_cast<QGroupBox*>(c)) {
                out.push_back({n + QStringLiteral(".Caption"), box->title(),
                               [box](const QString& v) { box->setTitle(v); }});
                const QList<QRadioButton*> items = RadioItems(box);
                for (int i = 0; i < items.size(); ++i) {
                    QRadioButton* b = items[i];
                    out.push_back({n + QStringLiteral(".Item%1").arg(i), b->text(),
                                   [b](const QString& v) { b->setText(v); }});
                }
            } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
                auto* parentBox = qobject_cast<QGroupBox*>(b->parent());
                const bool item = parentBox && Named(parentBox) && qobject_cast<QRadioButton*>(b);
                if (!item && !b->text().isEmpty())
                    out.push_back({n + QStringLiteral(".Caption"), b->text(),
                                   [b](const QString& v) { b->setText(v); }});
            } else if (auto* l = qobject_cast<QLabel*>(c)) {
                if (!l->text().isEmpty())
                    out.push_back({n + QStringLiteral(".Caption"), l->text(),
                                   [l](const QString& v) { l->setText(v); }});
            } else if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    QWidget* page = tabs->widget(i);
                    if (Named(page))
                        out.push_back({page->objectName() + QStringLiteral(".Caption"),
                                       tabs->tabText(i),
                                       [tabs, i](const QString& v) { tabs->setTabText(i, v); }});
                }
            } else if (auto* grid = qobject_cast<QTableView*>(c); grid && grid->model()) {
                QAbstractItemModel* m = grid->model();
                for (int i = 0; i < m->columnCount(); ++i) {
                    out.push_back(
                        {n + QStringLiteral("[%1].Caption.Item%1").arg(i),
                         m->headerData(i, Qt::Horizontal).toString(),
                         [m, i](const QString& v) { m->setHeaderData(i, Qt::Horizontal, v); }});
                }
            }
        }
        Collect(c, out);
    }
}

std::vector<Key> Keys(QWidget* window) {
    std::vector<Key> out;
    out.push_back({QStringLiteral("Caption"), window->windowTitle(),
                   [window](const QString& v) { window->setWindowTitle(v); }});
    Collect(window, out);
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
    if (export_)
        MergeCaptions(LanguageTemplateFile(app_.paths.settingsFolder), section,
                      WindowCaptions(window));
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
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow())
            refresh(w);
    }
    return QObject::eventFilter(watched, event);
}

LanguageTexts* InstallLanguageTexts(const AppContext& app, bool exportCaptions, QObject* owner) {
    auto* texts = new LanguageTexts(app, exportCaptions, owner);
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
    const bool ok = d.exec() == QDialog::Accepted && list->currentItem();
    if (ok)
        chosen = list->currentItem()->text();
    return ok;
}
