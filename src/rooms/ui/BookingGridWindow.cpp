/*
 * Shows the booking grid that ReadBookingGrid returns as a table of days by rooms in a modal
 * dialog, and lets the user book or clear the current cell. run prepares the grid for today, loads
 * it into BookingModel and puts the current cell on today's row in the first room column. F6 and
 * F7 hand the current room and day to BookRoom and ClearBooking and reload only when these report
 * a change, keeping the cell where it was. BookingDelegate paints every cell itself, and a
 * database error in the first load shows a box and stops the dialog before it opens.
 */
#include "rooms/ui/RoomWindows.h"

#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/ui/GridLook.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"
#include "rooms/Bookings.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Decodes the UTF-8 literals, so the accented captions and day names keep their letters.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

// "2011.01.05 Sze": the date with the Hungarian short day name.
QString DayText(const QDate& d) {
    // dayOfWeek gives 1 for Monday up to 7 for Sunday and 0 for an invalid date; qBound turns that
    // 0 into 1, so an invalid date shows "H".
    static const char* const names[] = {"H", "K", "Sze", "Cs", "P", "Szo", "V"};
    return FormatDate(d, lit("yyyy.mm.dd")) + QLatin1Char(' ') +
           lit(names[qBound(1, d.dayOfWeek(), 7) - 1]);
}

// The booking grid as a table: the date, then one column per room.
class BookingModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Takes the grid by value and moves it in. The reset invalidates every index the view holds,
    // so load in the window saves and restores the current cell around it.
    void load(BookingGrid grid, const QDate& today) {
        beginResetModel();
        grid_ = std::move(grid);
        today_ = today;
        endResetModel();
    }
    const BookingGrid& grid() const { return grid_; }

    int rowCount(const QModelIndex& = {}) const override { return int(grid_.days.size()); }
    // One column more than rooms, because column 0 holds the date.
    int columnCount(const QModelIndex& = {}) const override { return int(grid_.rooms.size()) + 1; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const int day = index.row();
        // room is -1 on the date column and otherwise indexes grid_.rooms and roomNames, so column
        // 3 is room index 2.
        const int room = index.column() - 1;
        if (role == Qt::DisplayRole) {
            if (room < 0)
                return DayText(grid_.days.value(day));
            return grid_.guestName(day, room);
        }
        // Today's row is bold in every column, the date included.
        if (role == Qt::FontRole && grid_.days.value(day) == today_) {
            QFont f;
            f.setBold(true);
            return f;
        }
        // Room cells only: the room's name and the day, since the name is otherwise visible only
        // in the header.
        if (role == Qt::ToolTipRole && room >= 0)
            return grid_.roomNames.value(room) + lit(", ") +
                   FormatDate(grid_.days.value(day), lit("yyyy.mm.dd"));
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Only horizontal display text is given; the vertical header is hidden by the window.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? lit("dátum") : grid_.roomNames.value(section - 1);
    }

private:
    BookingGrid grid_;
    QDate today_;
};

// Room cells: the booked guest 1 pixel inside the cell, a free day "---" 20
// pixels from the left; the date column as the first column of the main grids.
class BookingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        // initStyleOption copies the model's DisplayRole into o.text, so an empty text means no
        // guest is booked on that day.
        initStyleOption(&o, index);
        const bool selected = o.state & QStyle::State_Selected;
        // The background has a fixed priority: the selection colour beats the green booked tint,
        // which beats the base colour; the date column takes the sort-column colour of the other
        // grids.
        QColor back = index.column() == 0 ? SortColumnColour() : o.palette.color(QPalette::Base);
        if (index.column() > 0 && !o.text.isEmpty())
            back = QColor(214, 234, 214);
        if (selected)
            back = o.palette.color(QPalette::Highlight);
        p->save();
        p->fillRect(o.rect, back);
        p->setFont(o.font);
        p->setPen(selected ? o.palette.color(QPalette::HighlightedText)
                           : o.palette.color(QPalette::Text));
        if (index.column() == 0) {
            p->drawText(o.rect.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, o.text);
        } else if (o.text.isEmpty()) {
            // Grey only when unselected, so the dashes stay readable on the highlight.
            if (!selected)
                p->setPen(QColor(150, 150, 150));
            p->drawText(o.rect.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, lit("---"));
        } else {
            // A guest name longer than the cell ends in an ellipsis instead of running into the
            // next cell.
            const QRect inner = o.rect.adjusted(1, 1, -1, -1);
            p->drawText(inner, Qt::AlignVCenter | Qt::AlignLeft,
                        p->fontMetrics().elidedText(o.text, Qt::ElideRight, inner.width()));
        }
        // The focus is drawn by hand as a dotted frame, because the style's own item painting is
        // never called.
        if (o.state & QStyle::State_HasFocus) {
            p->setPen(QPen(o.palette.color(QPalette::Text), 1, Qt::DotLine));
            p->drawRect(o.rect.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }
};

class Tfrm_SzobaFoglal : public QDialog {
public:
    Tfrm_SzobaFoglal(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
        setObjectName(lit("Tfrm_SzobaFoglal"));
        KeepWindowPlace(this, app_.paths.settingsFile, lit("frm_SzobaFoglal"), PlaceKind::Corner);
        setWindowTitle(lit("Szobafoglalások"));
        setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
        ApplyFontSize(app, this);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        auto* bar = new QToolBar(this);
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setIconSize(QSize(24, 24));
        outer->addWidget(bar);
        grid_ = new QTableView(this);
        grid_->setObjectName(lit("grid"));
        model_ = new BookingModel(this);
        grid_->setModel(model_);
        grid_->setItemDelegate(new BookingDelegate(grid_));
        grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
        grid_->setSelectionMode(QAbstractItemView::SingleSelection);
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid_->verticalHeader()->hide();
        // Row height is the font height plus 6 pixels, so it follows the size set by ApplyFontSize
        // above.
        grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
        grid_->horizontalHeader()->setHighlightSections(true);
        grid_->horizontalHeader()->setSectionsClickable(false);
        grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
        outer->addWidget(grid_, 1);

        QStyle* st = style();
        const auto add = [this, bar](const char* name, const char* caption, const QKeySequence& key,
                                     const QIcon& icon) {
            // Each action goes to the dialog, the grid and the toolbar: window-wide shortcuts work
            // whichever child has focus, and ActionsContextMenu lists the actions on a right click
            // in the grid.
            auto* a = new QAction(icon, lit(caption), this);
            a->setObjectName(lit(name));
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
            QWidget::addAction(a);
            grid_->addAction(a);
            bar->addAction(a);
            return a;
        };
        connect(add("aFoglal", "Foglal", Qt::Key_F6, st->standardIcon(QStyle::SP_FileIcon)),
                &QAction::triggered, this, [this] { book(); });
        connect(add("aFoglalTorol", "Foglalás törlése", Qt::Key_F7,
                    st->standardIcon(QStyle::SP_TrashIcon)),
                &QAction::triggered, this, [this] { clear(); });
        // Escape rejects the dialog, which ends the exec in run.
        connect(
            add("aBezar", "Bezár", Qt::Key_Escape, st->standardIcon(QStyle::SP_DialogCloseButton)),
            &QAction::triggered, this, &QDialog::reject);
        resize(900, 600);
    }

    void run() {
        try {
            // The first load is inside the try, so a failure shows its message and returns before
            // exec, and the dialog never appears.
            PrepareBookingGrid(app_.db, app_.clock.today());
            load();
        } catch (const DbError& e) {
            app_.ui.ErrorBox(e.message());
            return;
        }
        // indexOf gives -1 when today has no row, and qMax then moves the cell to the first row.
        // Column 1 is the first room, or the date column when there are no rooms.
        const int today = int(model_->grid().days.indexOf(app_.clock.today()));
        grid_->setCurrentIndex(model_->index(qMax(0, today), model_->columnCount() > 1 ? 1 : 0));
        grid_->setFocus();
        exec();
    }

    BookingModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }

private:
    void load() {
        // The position is saved before the model reset and set again by row and column afterwards;
        // a position past the end of a smaller grid gives an invalid index.
        const QModelIndex at = grid_->currentIndex();
        model_->load(ReadBookingGrid(app_.db, app_.clock.today()), app_.clock.today());
        // The date column fits the widest sample text plus 16 pixels. Room columns are ten "M"
        // widths but never narrower than 110 pixels.
        grid_->setColumnWidth(0,
                              grid_->fontMetrics().horizontalAdvance(lit("0000.00.00 Sze")) + 16);
        const int roomWidth = qMax(110, grid_->fontMetrics().horizontalAdvance(lit("M")) * 10);
        for (int c = 1; c < model_->columnCount(); ++c)
            grid_->setColumnWidth(c, roomWidth);
        if (at.isValid())
            grid_->setCurrentIndex(model_->index(at.row(), at.column()));
    }

    // The room of the current cell; 0 on the date column.
    int currentRoom() const {
        // With no current cell the column is -1, so c is -2 and the result is also 0.
        const int c = grid_->currentIndex().column() - 1;
        return c >= 0 ? model_->grid().rooms.value(c) : 0;
    }
    QDate currentDay() const {
        // A row of -1 with no current cell falls back to the first day.
        return model_->grid().days.value(qMax(0, grid_->currentIndex().row()));
    }

    void book() {
        // Reloads only when BookRoom reports a change, so a cancelled booking keeps the grid as it
        // is.
        if (BookRoom(app_, currentRoom(), currentDay()))
            reloadShown();
    }
    void clear() {
        if (ClearBooking(app_, currentRoom(), currentDay()))
            reloadShown();
    }
    // A failed reload shows the error but leaves the dialog open with the rows it had.
    void reloadShown() {
        try {
            load();
        } catch (const DbError& e) {
            app_.ui.ErrorBox(e.message());
        }
    }

    AppContext& app_;
    QTableView* grid_;
    BookingModel* model_;
};

} // namespace

void OpenBookingGrid(AppContext& app, QWidget* parent) {
    // The dialog lives on the stack; run returns only after exec ends, so the window is gone when
    // this function returns.
    Tfrm_SzobaFoglal w(app, parent);
    w.run();
}
