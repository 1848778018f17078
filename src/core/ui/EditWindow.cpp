/*
 * Base dialog for editing one table row. Subclasses add labelled fields to the form; the caller
 * sets the target table and key, fills the fields and calls run, which snapshots values() as the
 * opened state. OK or Enter posts values() through PostRow and closes only on success. Cancel or
 * closing compares values() with the snapshot and asks before throwing changes away. run returns
 * the saved key, or -1 when the window closes without saving.
 */
#include "core/ui/EditWindow.h"
#include "core/ui/EnterNavigation.h"

#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/RowPost.h"
#include "core/Schema.h"
#include "core/ui/FocusColour.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Turns typed letters into capitals as they are typed.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Always returns Acceptable: it only rewrites the input and never refuses a keystroke.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

TEditWindow::TEditWindow(AppContext& app, const QString& windowName, const QString& caption,
                         QWidget* parent)
    : QDialog(parent), app_(app), windowName_(windowName) {
    setObjectName(windowName);
    // KeepWindowPlace gets the window name without its first character.
    KeepWindowPlace(this, app.paths.settingsFile, windowName.mid(1), PlaceKind::Corner);
    setWindowTitle(caption);
    ApplyFontSize(app, this);
    auto* outer = new QVBoxLayout(this);
    form_ = new QFormLayout;
    form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form_->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    outer->addLayout(form_);
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("btnOK"));
    cancel_ = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel_->setObjectName(QStringLiteral("btnMegsem"));
    for (QPushButton* b : {ok_, cancel_}) {
        // Neither button is a default button, so Enter reaches keyPressEvent instead of pressing a
        // button.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &TEditWindow::onOk);
    connect(cancel_, &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

// Call this before adding fields, because addText reads table_ to limit each edit to its column's
// width.
void TEditWindow::setTarget(const QString& table, const QString& keyField, bool insert, int key) {
    table_ = table;
    keyField_ = keyField;
    insert_ = insert;
    key_ = key;
}

int TEditWindow::run() {
    focusFirstField();
    savedKey_ = -1;
    // opened_ is taken here, after the caller has filled the fields, so only edits made in the
    // window count as changes.
    opened_ = values();
    return exec() == QDialog::Accepted ? savedKey_ : -1;
}

QLineEdit* TEditWindow::addText(const QString& label, const QString& column, bool upper,
                                int boldPixels) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("ed_") + column);
    const int width = ColumnWidth(table_, column);
    // A width of 0 or less sets no length limit.
    if (width > 0)
        e->setMaxLength(width);
    if (upper)
        e->setValidator(new UpperCaseValidator(e));
    if (boldPixels > 0) {
        QFont f = e->font();
        f.setBold(true);
        f.setPixelSize(boldPixels);
        e->setFont(f);
    }
    InstallFocusColour(e);
    addRow(label, e);
    // The label is stored by column, and PostRow receives captions_ together with the values.
    captions_.insert(column, label);
    return e;
}

QCheckBox* TEditWindow::addCheck(const QString& caption) {
    auto* c = new QCheckBox(caption, this);
    InstallFocusColour(c);
    addRow(c);
    return c;
}

void TEditWindow::addRow(const QString& label, QWidget* field) {
    form_->addRow(label, field);
}

void TEditWindow::addRow(QWidget* field) {
    form_->addRow(QString(), field);
}

QString TEditWindow::flag(const QCheckBox* box) {
    return box->isChecked() ? QStringLiteral("I") : QStringLiteral("N");
}

void TEditWindow::setFlag(QCheckBox* box, const QVariant& v) {
    // Any value other than "I", null included, leaves the box unchecked.
    box->setChecked(v.toString() == QLatin1String("I"));
}

bool TEditWindow::post() {
    try {
        savedKey_ =
            PostRow(app_.db, table_, keyField_, values(), insert_, insert_, key_, captions_);
        return true;
    } catch (const DbError& e) {
        app_.ui.ErrorBox(postErrorText(e.message()));
        return false;
    }
}

QString TEditWindow::postErrorText(const QString& engineMessage) const {
    return PostErrorText(engineMessage);
}

void TEditWindow::onOk() {
    if (post())
        accept();
}

void TEditWindow::reject() {
    // opened_ is empty until run has taken a snapshot, so the window then closes without asking.
    if (opened_ && values() != *opened_) {
        switch (app_.ui.AskSaveChanges(QStringLiteral("A változások nincsenek mentve.\r\nMenti "
                                                      "őket?"))) {
        case Dialogs::SaveChoice::Save:
            onOk(); // a failed write keeps the window open with everything typed
            return;
        case Dialogs::SaveChoice::Cancel:
            return;
        case Dialogs::SaveChoice::Discard:
            break;
        }
    }
    QDialog::reject();
}

void TEditWindow::keyPressEvent(QKeyEvent* event) {
    // An Enter press that HandleEnterKey takes moves focus to OK and then saves, just like a click
    // on OK.
    if (HandleEnterKey(event, [this] {
            ok_->setFocus();
            onOk();
        }))
        return;
    QDialog::keyPressEvent(event);
}

namespace {

// The first widget of a form cell that takes typing: the cell's widget, a
// part of it, or a widget of the cell's layout (a text with a picker button).
QWidget* typingWidgetOf(QLayoutItem* item) {
    if (!item)
        return nullptr;
    QList<QWidget*> candidates;
    if (QWidget* w = item->widget())
        candidates << w << w->findChildren<QWidget*>();
    else if (QLayout* l = item->layout())
        for (int i = 0; i < l->count(); ++i)
            if (QWidget* w = l->itemAt(i)->widget())
                candidates << w;
    for (QWidget* w : candidates) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        // Only enabled widgets reachable with Tab take typing, and a line edit must also not be
        // read-only.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !(edit && edit->isReadOnly()))
            return w;
    }
    return nullptr;
}

} // namespace

void TEditWindow::focusFirstField() {
    // Typing goes into the window's first field, never elsewhere.
    for (int r = 0; r < form_->rowCount(); ++r) {
        QWidget* w = typingWidgetOf(form_->itemAt(r, QFormLayout::FieldRole));
        if (!w)
            w = typingWidgetOf(form_->itemAt(r, QFormLayout::SpanningRole));
        if (w) {
            w->setFocus();
            // Selecting the text lets the first keystroke replace the shown value.
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->selectAll();
            return;
        }
    }
}
