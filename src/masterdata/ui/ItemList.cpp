/*
 * The price list window: a list over the cikkszam table, with the current item's recipe rows in a
 * panel below it in a vertical splitter. Each change of current row reloads the recipe grid and
 * its two totals from the database. Adding or removing a recipe row calls the item functions and
 * then reloads. Other actions copy the current item as a small portion, refresh, print the loaded
 * rows as a price list or a cost list read from the database, and run an optional import callback.
 * Database errors raised inside guarded are shown in an error box instead of being passed on.
 */
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/Rights.h"
#include "core/ui/GridLook.h"
#include "core/ui/ListWindow.h"
#include "core/ui/LiveText.h"
#include "masterdata/Items.h"
#include "masterdata/ui/ItemLists.h"
#include "print/ListFrame.h"
#include "print/Printer.h"
#include "print/TextOutput.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds QStrings from UTF-8 literals, so the accented Hungarian captions and field names keep
// their letters.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// "Árlista": the price list above, the current item's recipe below.
class Tfrm_TorzsCikkszam : public TListWindow {
public:
    // The base builds the grid, tool bar and actions from listConfig first, so buildNewMenu can
    // look up aUj and aKisAdag and buildRecipePanel can move the existing grid into a splitter.
    Tfrm_TorzsCikkszam(AppContext& app, QWidget* parent) : TListWindow(app, listConfig(), parent) {
        buildNewMenu();
        buildRecipePanel();
    }

    // Enables "Import" with the item import of the tools.
    void setImport(std::function<void(QWidget*)> importItems) {
        import_ = std::move(importItems);
        // Import is enabled only outside select mode; modeChanged recomputes this whenever the
        // mode switches.
        action(lit("aImport"))->setEnabled(!selectMode());
    }

protected:
    // Rebuilt on each reload from the live search text and sort field, which is how the search box
    // filters the list.
    ListQuery listQuery() const override { return PriceListQuery(searchText(), sortField()); }

    // In select mode the Import action is disabled and the "Új sor" split button is hidden; Import
    // also stays off while no import callback has been set.
    void modeChanged() override {
        action(lit("aImport"))->setEnabled(import_ && !selectMode());
        newButton_->setVisible(!selectMode());
    }

    // The search filters the list to the items whose code or name contains
    // the text, then stands on the first whose sort field begins with it.
    void searchTextChanged(const QString& text) override {
        // The reload applies the filter through listQuery; row 0 is made current before locating,
        // so an empty search ends on the first row.
        reload();
        setCurrentRow(0);
        if (!text.isEmpty())
            locateText(text);
    }

    // The passed row values are ignored and EditItem loads the item itself; on insert the key is
    // replaced by -1 so a new item is created.
    int editRecord(const QVariantMap&, bool insert, int key) override {
        return EditItem(app(), insert ? -1 : key, this);
    }

    // Returning false when the user declines tells the base that nothing was deleted; the item is
    // only flagged, matching softDeleted in the config.
    bool deleteRecord(int key) override {
        if (!app().ui.ConfirmBox(lit("Valóban töröljem a sort?"), lit("Megerősítés")))
            return false;
        SoftDeleteItem(app().db, key);
        return true;
    }

    void currentRowChanged() override {
        // The base runs first so currentKey already names the new row when the recipe is reloaded
        // for it.
        TListWindow::currentRowChanged();
        reloadRecipe();
    }

    void resizeColumns() override {
        TListWindow::resizeColumns();
        // recipeGrid_ stays null until buildRecipePanel has run, so earlier calls size only the
        // main grid.
        if (!recipeGrid_)
            return;
        // The recipe columns split the viewport width less 2 as 25/50/25 percent, each at least 30
        // px: a 402 px viewport gives 100, 200 and 100; a 100 px one gives rw 98 and 24→30, 49,
        // 24→30.
        const int rw = recipeGrid_->viewport()->width() - 2;
        recipeGrid_->setColumnWidth(0, qMax(30, rw * 25 / 100));
        recipeGrid_->setColumnWidth(1, qMax(30, rw * 50 / 100));
        recipeGrid_->setColumnWidth(2, qMax(30, rw * 25 / 100));
    }

private:
    QString searchText() const { return searchBox()->text(); }

    // Runs f and turns a DbError into an error box, swallowing it; other exceptions pass through.
    // Callers preset their result to -1 or empty, so a caught error reads as "nothing done".
    template <class F> void guarded(F&& f) {
        try {
            f();
        } catch (const DbError& e) {
            app().ui.ErrorBox(e.message());
        }
    }

    // softDeleted pairs with SoftDeleteItem in deleteRecord. aKisAdag is browse-only and kept off
    // the tool bar because buildNewMenu puts it in the "Új sor" drop-down instead. aImport starts
    // disabled until setImport supplies a callback.
    static Config listConfig() {
        return {.window = "Tfrm_TorzsCikkszam",
                .caption = "Árlista",
                .table = "cikkszam",
                .keyField = "cikkazon",
                // The flag columns are as wide as their titles; the others share the rest.
                .columns = {{"cikkszam", "Cikkszám", ListColumn::Text, 0.25},
                            {"cikkszam_nev", "Megnevezés", ListColumn::Text, 0.45},
                            {"afakulcs", "Áfakulcs", ListColumn::Percent, 0.15},
                            {"ar", "Ár", ListColumn::Money, 0.15},
                            {"kellar", "Ár módosítás", ListColumn::Flag},
                            {"vankedv", "Kedvezmény?", ListColumn::Flag},
                            {"vanszerviz", "Szervizdíj?", ListColumn::Flag}},
                .sortField = "cikkszam",
                .softDeleted = true,
                .hideEditInSelect = true,
                .designSize = {940, 680},
                .actions = {{.name = "aKisAdag",
                             .caption = "Jelenlegiből",
                             .icon = QStyle::SP_FileDialogNewFolder,
                             .hint = "Új sor jelenlegiből (kis adag)",
                             .run = CallMember(&Tfrm_TorzsCikkszam::makeSmallPortion),
                             .browseOnly = true,
                             .onToolBar = false},
                            {.name = "aFrissit",
                             .caption = "Frissít",
                             .key = Qt::Key_F5,
                             .icon = QStyle::SP_BrowserReload,
                             .run = CallMember(&Tfrm_TorzsCikkszam::refresh)},
                            PrintListAction(CallMember(&Tfrm_TorzsCikkszam::printPriceList)),
                            {.name = "aBekerules",
                             .caption = "Bekerülés",
                             .icon = QStyle::SP_FileDialogInfoView,
                             .hint = "Bekerülés számítás",
                             .run = CallMember(&Tfrm_TorzsCikkszam::printCostList),
                             .browseOnly = true},
                            {.name = "aImport",
                             .caption = "Import",
                             .icon = QStyle::SP_ArrowDown,
                             .hint = "Cikktörzs import",
                             .run = CallMember(&Tfrm_TorzsCikkszam::importItems)}}};
    }

    // The tool bar's "Új sor" button also offers "Jelenlegiből", which the
    // grid's pop-up menu has too.
    void buildNewMenu() {
        QAction* small = action(lit("aKisAdag"));
        grid()->addAction(small);
        QAction* create = action(lit("aUj"));
        auto* menu = new QMenu(this);
        menu->addAction(create);
        menu->addAction(small);
        // widgetForAction returns the tool bar widget for aUj; if it is not a QToolButton the cast
        // gives null and no drop-down is attached.
        newButton_ = qobject_cast<QToolButton*>(toolBar()->widgetForAction(create));
        if (newButton_) {
            newButton_->setMenu(menu);
            newButton_->setPopupMode(QToolButton::MenuButtonPopup);
        }
        // Import stays disabled until setImport gives a callback.
        action(lit("aImport"))->setEnabled(false);
    }

    void refresh() { reload(); }

    void importItems() {
        // Without a callback the action does nothing; after an import the list reloads so new
        // items appear.
        if (!import_)
            return;
        import_(this);
        reload();
    }

    void buildRecipePanel() {
        QWidget* area = centralArea();
        // The grid is taken out of the central layout and re-added as the splitter's first pane,
        // with the recipe panel as the second.
        area->layout()->removeWidget(grid());
        auto* splitter = new QSplitter(Qt::Vertical, area);
        splitter->setObjectName(lit("splitter"));
        splitter->addWidget(grid());

        auto* panel = new QGroupBox(lit("Receptúra"), splitter);
        panel->setObjectName(lit("pnReceptura"));
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(4, 4, 4, 4);
        auto* bar = new QToolBar(panel);
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->setIconSize(QSize(16, 16));
        QStyle* st = style();
        QAction* add = addAction(lit("aUj2"), lit("Új alapanyag"), QKeySequence(),
                                 st->standardIcon(QStyle::SP_FileIcon), false);
        QAction* remove = addAction(lit("aTorol2"), lit("Töröl"), QKeySequence(),
                                    st->standardIcon(QStyle::SP_TrashIcon), false);
        bar->addAction(add);
        bar->addAction(remove);
        // Both recipe actions are also added to recipeGrid_ below, so they appear in its pop-up
        // menu as well as on the panel's tool bar.
        connect(add, &QAction::triggered, this, [this] { addRecipeRow(); });
        connect(remove, &QAction::triggered, this, [this] { removeRecipeRow(); });
        pl->addWidget(bar);

        auto* row = new QHBoxLayout;
        recipeGrid_ = new QTableView(panel);
        recipeGrid_->setObjectName(lit("gridRecept"));
        // The model is parented to the window. The collector key gyujto is not a shown column;
        // findRow and field read it from the loaded rows by name.
        recipe_ = new RowsModel(this);
        recipe_->setColumns({{lit("gyujto_kod"), lit("kód"), ListColumn::Text},
                             {lit("gyujto_nev"), lit("alapanyag"), ListColumn::Text},
                             {lit("db"), lit("mennyiség"), ListColumn::Recipe}});
        recipeGrid_->setModel(recipe_);
        SetUpListGrid(recipeGrid_);
        recipeGrid_->addAction(add);
        recipeGrid_->addAction(remove);
        MarkSortColumn(recipeGrid_, 0);
        addSearchGrid(recipeGrid_);
        row->addWidget(recipeGrid_, 1);

        auto* totals = new QGroupBox(panel);
        totals->setObjectName(lit("pnOsszesen"));
        auto* tl = new QFormLayout(totals);
        count_ = new QLabel(totals);
        MarkLiveText(count_);
        count_->setObjectName(lit("lbTetel"));
        cost_ = new QLabel(totals);
        MarkLiveText(cost_);
        cost_->setObjectName(lit("lbBekerules"));
        // The bold font is taken from cost_ and applied to both labels, which are right-aligned
        // and at least 90 px wide so the totals line up.
        QFont bold = cost_->font();
        bold.setBold(true);
        for (QLabel* l : {count_, cost_}) {
            l->setFont(bold);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setMinimumWidth(90);
        }
        tl->addRow(lit("tételek száma"), count_);
        tl->addRow(lit("számított bekerülés"), cost_);
        // The totals box has a fixed width, so the recipe grid, added with stretch 1, takes the
        // rest of the row.
        totals->setFixedWidth(250);
        row->addWidget(totals, 0, Qt::AlignTop);
        pl->addLayout(row, 1);

        splitter->addWidget(panel);
        // The stretch factors give the price grid 3/5 and the recipe panel 2/5 of any extra
        // height.
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 2);
        area->layout()->addWidget(splitter);
    }

    void reloadRecipe() {
        const int key = currentKey();
        // The recipe is loaded even when key is -1, so the grid follows the list when it has no
        // current row; the first recipe row becomes current when there is one.
        recipe_->load(ReadList(app().db, RecipeQuery(key)));
        if (recipe_->rowCount() > 0)
            recipeGrid_->setCurrentIndex(recipe_->index(0, 0));
        if (key < 0) { // no item: nothing to show
            count_->clear();
            cost_->clear();
            return;
        }
        // Both totals come from one ItemRecipeTotals call. A null cost leaves the label empty
        // rather than showing a formatted zero.
        const RecipeTotals t = ItemRecipeTotals(app().db, key);
        count_->setText(QString::number(t.count));
        cost_->setText(t.cost.isNull() ? QString()
                                       : FormatNumber(t.cost.toDouble(), lit("### ### ##0.00")));
    }

    void addRecipeRow() {
        // No current item means there is nothing to attach a recipe row to.
        const int item = currentKey();
        if (item < 0)
            return;
        int collector = -1;
        // AskAndAddRecipeRow gives the added collector's key, or a negative value when nothing was
        // added; a caught DbError leaves -1.
        guarded([&] { collector = AskAndAddRecipeRow(app(), item); });
        if (collector < 0)
            return;
        reloadRecipe();
        // After the reload the row of the new collector is found by its gyujto key and made
        // current.
        const int row = recipe_->findRow(lit("gyujto"), collector);
        if (row >= 0)
            recipeGrid_->setCurrentIndex(recipe_->index(row, 0));
    }

    void removeRecipeRow() {
        const int item = currentKey();
        const QModelIndex i = recipeGrid_->currentIndex();
        if (item < 0 || !i.isValid())
            return;
        // The collector key is read before asking, from the recipe row current at that moment.
        const int collector = recipe_->field(i.row(), lit("gyujto")).toInt();
        if (app().ui.ConfirmBox(lit("Valóban töröljem a sort?"), lit("Megerősítés")))
            guarded([&] { RemoveRecipeRow(app().db, item, collector); });
        // The recipe is reloaded even when the user declines or the delete fails, so the grid and
        // totals show what the database holds.
        reloadRecipe();
    }

    void makeSmallPortion() {
        // Needs the master-data right; CheckRight decides and the copy is not made without it.
        if (!CheckRight(app(), Right::MasterData))
            return;
        const int key = currentKey();
        if (key < 0)
            return;
        int created = -1;
        // MakeSmallPortion returns the new item's key, or a negative value when nothing was
        // created.
        guarded([&] { created = MakeSmallPortion(app(), key); });
        if (created < 0)
            return;
        // The list reloads so the copy appears and is made current, then the user is reminded to
        // set its collector quantities.
        reload();
        locateKey(created);
        app().ui.WarningBox(lit("Állítsa be a gyűjtők mennyiségeit!"));
    }

    TextListLayout printerLayout() {
        TextListLayout layout;
        TNyomtato p;
        // The default layout is kept unless printer 1 loads and reports a positive width; only
        // then are the width and the two receipt settings applied.
        if (LoadPrinter(app(), 1, p) && p.szeles > 0) {
            layout.width = p.szeles;
            layout.narrow = app().beall.NarrowReceipt;
            layout.gap = app().beall.ReceiptColumnGap;
        }
        return layout;
    }

    void printLines(const QString& title, const QStringList& body) {
        QStringList lines;
        // Every printed list is the standard header, then the body, then the standard footer, all
        // sent to printer 1.
        AddListHeader(app(), lines, title);
        lines += body;
        AddListFooter(app(), lines);
        PrintText(app(), lines, 1, true); // lists open in the preview first
    }

    void printPriceList() {
        std::vector<PriceListRow> rows;
        // Rows come from the loaded model, so the printed price list follows the current search
        // filter and sort order.
        for (int r = 0; r < this->rows()->rowCount(); ++r)
            rows.push_back({this->rows()->field(r, lit("cikkszam")).toString(),
                            this->rows()->field(r, lit("cikkszam_nev")).toString(),
                            this->rows()->field(r, lit("ar")).toDouble()});
        printLines(windowTitle(), PriceListBody(rows, printerLayout()));
    }

    void printCostList() {
        QStringList body;
        // A DbError leaves the body empty; the header and footer are still printed.
        guarded([&] { body = CostListBody(app().db, printerLayout()); });
        printLines(lit("Bekerülés"), body);
    }

    // Empty unless setImport was called; it gates both the Import action's enabled state and
    // importItems.
    std::function<void(QWidget*)> import_;
    QTableView* recipeGrid_ = nullptr;
    RowsModel* recipe_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* cost_ = nullptr;
    // Null when the tool bar has no QToolButton for aUj.
    QToolButton* newButton_ = nullptr;
};

int OpenItemList(AppContext& app, int key, bool selectMode, QWidget* parent,
                 std::function<void(QWidget* parent)> importItems) {
    // The window lives on the stack for this call only. The import callback is attached only when
    // one is given, and open's result is returned unchanged.
    Tfrm_TorzsCikkszam w(app, parent);
    if (importItems)
        w.setImport(std::move(importItems));
    return w.open(key, selectMode);
}
