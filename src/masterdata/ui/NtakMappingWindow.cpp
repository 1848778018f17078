/*
 * Shows a modal grid of items with their effective NTAK mapping and problem text, and lets one
 * mapping be set on many selected rows at once. The checkbox decides what LoadItemNtak is asked to
 * load. reload fills items_ and the grid in the same order, so applyToSelected can find each
 * selected row's item key by row index. It then writes the keys with SetItemsNtakMapping and
 * reloads. Database errors are shown in an error box, and the window stays open.
 */
#include "masterdata/ui/NtakMappingWindow.h"

#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/NtakCodes.h"
#include "core/ui/WindowPlace.h"
#include "masterdata/NtakMapping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString lit(const char* s) {
    return QString::fromUtf8(s);
}

class Tfrm_NtakBesorolas : public QDialog {
public:
    Tfrm_NtakBesorolas(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
        setObjectName(lit("Tfrm_NtakBesorolas"));
        setWindowTitle(lit("NTAK besorolás"));
        auto* layout = new QVBoxLayout(this);

        all_ =
            new QCheckBox(lit("Minden tétel (nem csak a hiányzó vagy hibás besorolásúak)"), this);
        all_->setObjectName(lit("cbMinden"));
        layout->addWidget(all_);

        grid_ = new QTableWidget(this);
        grid_->setObjectName(lit("grid"));
        grid_->setColumnCount(6);
        grid_->setHorizontalHeaderLabels({lit("kód"), lit("megnevezés"), lit("kategória"),
                                          lit("NTAK besorolás"), lit("egység"), lit("hiba")});
        // Rows are selected whole and several at a time, which applyToSelected relies on. The
        // cells are read-only, so mappings change only through the controls below the grid.
        grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid_->verticalHeader()->hide();
        grid_->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(grid_, 1);

        count_ = new QLabel(this);
        count_->setObjectName(lit("lbDarab"));
        layout->addWidget(count_);

        auto* set = new QHBoxLayout;
        main_ = new QComboBox(this);
        main_->setObjectName(lit("cbFokat"));
        // With this empty first item chosen the subcategory list is empty, so the mapping passed
        // on gets empty main and sub codes.
        main_->addItem(QString(), QString());
        for (const ntak::MainCategory& m : ntak::MainCategories())
            main_->addItem(m.code, m.code);
        sub_ = new QComboBox(this);
        sub_->setObjectName(lit("cbAlkat"));
        unit_ = new QComboBox(this);
        unit_->setObjectName(lit("cbEgyseg"));
        // The "(marad)" item carries empty data, which applyToSelected puts into the mapping's
        // unit as an empty string.
        unit_->addItem(lit("(marad)"), QString());
        for (const QString& u : ntak::Units())
            unit_->addItem(u, u);
        amount_ = new QLineEdit(this);
        amount_->setObjectName(lit("edMennyiseg"));
        amount_->setMaxLength(12);
        amount_->setPlaceholderText(lit("mennyiség"));
        amount_->setMaximumWidth(90);
        apply_ = new QPushButton(lit("Kijelöltekre"), this);
        apply_->setObjectName(lit("btnBeallit"));
        // With autoDefault off, pressing Enter in the amount field presses neither this button nor
        // the close button.
        apply_->setAutoDefault(false);
        set->addWidget(new QLabel(lit("Fő:"), this));
        set->addWidget(main_, 2);
        set->addWidget(new QLabel(lit("Al:"), this));
        set->addWidget(sub_, 2);
        set->addWidget(unit_, 1);
        set->addWidget(amount_);
        set->addWidget(apply_);
        layout->addLayout(set);

        auto* close = new QPushButton(lit("Bezár"), this);
        close->setObjectName(lit("btnBezar"));
        close->setAutoDefault(false);
        auto* bottom = new QHBoxLayout;
        bottom->addStretch(1);
        bottom->addWidget(close);
        layout->addLayout(bottom);

        connect(main_, &QComboBox::currentIndexChanged, this, [this] { fillSubcategories(); });
        connect(all_, &QCheckBox::toggled, this, [this] { reload(); });
        connect(apply_, &QPushButton::clicked, this, [this] { applyToSelected(); });
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        // Filled once here by hand, because the connection above fires only on later changes.
        // reload runs last, after every control it reads exists.
        fillSubcategories();
        resize(900, 560);
        KeepWindowPlace(this, app.paths.settingsFile, objectName(), PlaceKind::Rect);
        reload();
    }

private:
    // Unlike the edit window's list, this one has no empty item, so choosing a main category that
    // has subcategories leaves its first one chosen.
    void fillSubcategories() {
        sub_->clear();
        if (const ntak::MainCategory* m = ntak::FindMainCategory(main_->currentData().toString()))
            for (const QString& s : m->subcategories)
                sub_->addItem(s, s);
    }

    void reload() {
        try {
            // The flag is true while the checkbox is unchecked.
            items_ = LoadItemNtak(app_.db, !all_->isChecked());
        } catch (const DbError& e) {
            app_.ui.ErrorBox(e.message());
            // After a failed load the grid is emptied and the label counts 0 items.
            items_.clear();
        }
        // Grid row r always shows items_[r], and applyToSelected depends on this.
        grid_->setRowCount(int(items_.size()));
        int problems = 0;
        for (int r = 0; r < int(items_.size()); ++r) {
            const ItemNtak& i = items_[size_t(r)];
            const NtakMapping& m = i.effective;
            const QString pair =
                m.hasPair() ? lit("%1 / %2").arg(m.mainCategory, m.subCategory) : QString();
            const QString unit = lit("%1 %2").arg(FormatGeneral(m.amount.toDouble()), m.unit);
            const QStringList cells = {i.code, i.name, i.category, pair, unit, i.problem};
            for (int c = 0; c < cells.size(); ++c)
                grid_->setItem(r, c, new QTableWidgetItem(cells[c]));
            // Only rows with a non-empty problem text are counted in the label's second number.
            problems += i.problem.isEmpty() ? 0 : 1;
        }
        grid_->resizeColumnsToContents();
        count_->setText(lit("%1 tétel, ebből %2 nem küldhető be").arg(items_.size()).arg(problems));
    }

    void applyToSelected() {
        std::vector<int> keys;
        for (const QModelIndex& row : grid_->selectionModel()->selectedRows())
            keys.push_back(items_[size_t(row.row())].cikkazon);
        // With nothing selected, an error is shown and nothing is written.
        if (keys.empty()) {
            app_.ui.ErrorBox(lit("Jelölje ki a tételeket, amelyeknek a besorolását beállítja."));
            return;
        }
        NtakMapping m;
        m.mainCategory = main_->currentData().toString();
        m.subCategory = sub_->currentData().toString();
        m.unit = unit_->currentData().toString();
        const QString amount = amount_->text().trimmed();
        // An empty amount field leaves the mapping's amount at its default.
        if (!amount.isEmpty())
            m.amount = amount;
        try {
            SetItemsNtakMapping(app_.db, keys, m);
        } catch (const DbError& e) {
            app_.ui.ErrorBox(e.message());
            return;
        }
        // Runs only after a successful write, so the grid and the count show the new mappings.
        reload();
    }

    AppContext& app_;
    std::vector<ItemNtak> items_;
    QCheckBox* all_;
    QTableWidget* grid_;
    QLabel* count_;
    QComboBox* main_;
    QComboBox* sub_;
    QComboBox* unit_;
    QLineEdit* amount_;
    QPushButton* apply_;
};

} // namespace

void OpenNtakMapping(AppContext& app, QWidget* parent) {
    // The dialog lives on the stack only for its modal run.
    Tfrm_NtakBesorolas w(app, parent);
    w.exec();
}
