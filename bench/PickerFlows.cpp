// The item picker of "Új rendelés" opened over the generated items and
// painted, against the least that shows the same list: a bare dialog with a
// table view over one query of the same columns.
#include "BenchStore.h"
#include "Flows.h"
#include "SideBySide.h"
#include "service/ui/Tfrm_CikkszamValaszt.h"

#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr QSize kPickerSize(560, 480);

void ItemPickerOpen(benchmark::State& state, const BenchSetup& s) {
    BenchStore store(s.engine, s.templateFolder, QStringLiteral("item-picker"));
    QImage image(kPickerSize, QImage::Format_ARGB32_Premultiplied);
    const Side programSide = [&] {
        int rows = 0;
        const double ms = timed([&] {
            Tfrm_CikkszamValaszt picker(store.app);
            picker.resize(kPickerSize);
            picker.show();
            QCoreApplication::processEvents();
            picker.render(&image);
            rows = picker.findChild<QTableView*>()->model()->rowCount();
        });
        return rows > 0 ? ms : -1;
    };
    const Side bareSide = [&] {
        return timed([&] {
            QDialog dialog;
            auto* view = new QTableView(&dialog);
            auto* model = new QSqlQueryModel(view);
            QSqlQuery q(store.db.connection());
            q.exec(QStringLiteral("SELECT cikkszam, cikkszam_nev, kategoria, ar FROM cikkszam "
                                  "WHERE torolve = 'N' ORDER BY cikkszam, cikkazon;"));
            model->setQuery(std::move(q));
            view->setModel(model);
            (new QVBoxLayout(&dialog))->addWidget(view);
            dialog.resize(kPickerSize);
            dialog.show();
            QCoreApplication::processEvents();
            dialog.render(&image);
        });
    };
    sideBySide(state, programSide, bareSide);
}

} // namespace

void RegisterPickerFlows(const BenchSetup& s) {
    AddFlow(s, "item_picker", ItemPickerOpen, 0);
}
