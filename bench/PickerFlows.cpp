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
#include <memory>

namespace {

constexpr QSize kPickerSize(560, 480);

// Timed from making the window to its first paint; closing it (where the
// picker keeps its place in the settings file) is left out on both sides.
void ItemPickerOpen(benchmark::State& state, const BenchSetup& s) {
    BenchStore store(s.engine, s.templateFolder, QStringLiteral("item-picker"));
    QImage image(kPickerSize, QImage::Format_ARGB32_Premultiplied);
    const Side programSide = [&] {
        std::unique_ptr<Tfrm_CikkszamValaszt> picker;
        const double ms = timed([&] {
            picker = std::make_unique<Tfrm_CikkszamValaszt>(store.app);
            picker->resize(kPickerSize);
            picker->show();
            QCoreApplication::processEvents();
            picker->render(&image);
        });
        const bool shown = picker->findChild<QTableView*>()->model()->rowCount() > 0;
        picker.reset();
        QCoreApplication::processEvents();
        return shown ? ms : -1;
    };
    const Side bareSide = [&] {
        std::unique_ptr<QDialog> dialog;
        const double ms = timed([&] {
            dialog = std::make_unique<QDialog>();
            auto* view = new QTableView(dialog.get());
            auto* model = new QSqlQueryModel(view);
            QSqlQuery q(store.db.connection());
            q.exec(QStringLiteral("SELECT cikkszam, cikkszam_nev, kategoria, ar FROM cikkszam "
                                  "WHERE torolve = 'N' ORDER BY cikkszam, cikkazon;"));
            model->setQuery(std::move(q));
            view->setModel(model);
            (new QVBoxLayout(dialog.get()))->addWidget(view);
            dialog->resize(kPickerSize);
            dialog->show();
            QCoreApplication::processEvents();
            dialog->render(&image);
        });
        dialog.reset();
        QCoreApplication::processEvents();
        return ms;
    };
    sideBySide(state, programSide, bareSide);
}

} // namespace

void RegisterPickerFlows(const BenchSetup& s) {
    AddFlow(s, "item_picker", ItemPickerOpen, 0);
}
