/*
 * Shows the NTAK messages held in the store in a modal dialog: counts per state, a table of
 * messages, and a detail pane for the chosen one, with resend and export to file. reload fetches
 * counts and messages, reverses the messages, fills the table row for row in that order, reselects
 * the message that was chosen before by its key, and then updates the buttons and detail through
 * showChosen. chosen() relies on table row i and messages_[i] being the same message.
 * InstallNtakStatusMark separately puts a label in the main window's status bar, refreshed once a
 * minute, that is visible only while NtakStatusMark returns text.
 */
#include "service/ui/NtakSupplyWindow.h"

#include "core/AppContext.h"
#include "core/DbError.h"
#include "core/Dialogs.h"
#include "core/NtakSettings.h"
#include "service/NtakMonitor.h"
#include "service/ui/MainWindow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Reads the literal as UTF-8, so accented captions come through intact.
QString lit(const char* s) {
    return QString::fromUtf8(s);
}

class Tfrm_NtakAdat : public QDialog {
public:
    Tfrm_NtakAdat(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
        setObjectName(lit("Tfrm_NtakAdat"));
        setWindowTitle(lit("NTAK adatszolgáltatás"));
        auto* layout = new QVBoxLayout(this);
        counts_ = new QLabel(this);
        counts_->setObjectName(lit("lbAllapotok"));
        counts_->setWordWrap(true);
        layout->addWidget(counts_);

        auto* split = new QSplitter(Qt::Vertical, this);
        // Eight columns, in the same order as the cells that reload builds for each message.
        list_ = new QTableWidget(0, 8, split);
        list_->setObjectName(lit("grUzenetek"));
        list_->setHorizontalHeaderLabels({lit("Sorszám"), lit("Állapot"), lit("Fajta"),
                                          lit("Azonosító"), lit("Tárgynap"), lit("Rögzítve"),
                                          lit("Kísérlet"), lit("Hiba")});
        list_->setSelectionBehavior(QAbstractItemView::SelectRows);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list_->verticalHeader()->hide();
        list_->horizontalHeader()->setStretchLastSection(true);
        detail_ = new QPlainTextEdit(split);
        detail_->setObjectName(lit("mmReszletek"));
        detail_->setReadOnly(true);
        split->addWidget(list_);
        split->addWidget(detail_);
        layout->addWidget(split, 1);

        auto* buttons = new QDialogButtonBox(this);
        resend_ = buttons->addButton(lit("Újraküldés"), QDialogButtonBox::ActionRole);
        resend_->setObjectName(lit("btnUjrakuld"));
        export_ = buttons->addButton(lit("Mentés fájlba..."), QDialogButtonBox::ActionRole);
        export_->setObjectName(lit("btnMentes"));
        auto* refresh = buttons->addButton(lit("Frissítés"), QDialogButtonBox::ActionRole);
        refresh->setObjectName(lit("btnFrissit"));
        auto* close = buttons->addButton(lit("Bezár"), QDialogButtonBox::RejectRole);
        close->setObjectName(lit("btnBezar"));
        layout->addWidget(buttons);

        // Every change of selection updates the buttons and the detail pane.
        connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { showChosen(); });
        // The table is reloaded only when ResendNtakMessage reports success.
        connect(resend_, &QPushButton::clicked, this, [this] {
            if (chosen() && ResendNtakMessage(app_, chosen()->key))
                reload();
        });
        connect(export_, &QPushButton::clicked, this, [this] { exportChosen(); });
        connect(refresh, &QPushButton::clicked, this, [this] { reload(); });
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        resize(980, 640);
        // Loaded in the constructor, so the dialog opens already filled.
        reload();
    }

private:
    // The current row can stay set after the selection is cleared, so an empty selection also
    // counts as nothing chosen. The pointer goes into messages_ and becomes invalid when reload
    // replaces that vector.
    const NtakMessage* chosen() const {
        const int row = list_->currentRow();
        return row >= 0 && row < int(messages_.size()) && !list_->selectedItems().isEmpty()
                   ? &messages_[size_t(row)]
                   : nullptr;
    }

    void reload() {
        // The key is copied before messages_ is replaced, because the pointer from chosen() would
        // dangle afterwards.
        const int keep = chosen() ? chosen()->key : 0;
        try {
            QStringList parts;
            for (const auto& [state, count] : CountNtakStates(app_.db))
                parts << QStringLiteral("%1: %2").arg(NtakStateName(state)).arg(count);
            counts_->setText(parts.join(lit(" · ")));
            messages_ = LoadNtakMessages(app_.db);
        } catch (const DbError& e) {
            app_.ui.ErrorBox(e.message());
            return;
        }
        // The newest first: the owner looks at today's messages.
        std::reverse(messages_.begin(), messages_.end());
        list_->setRowCount(int(messages_.size()));
        int row = 0;
        int keepRow = -1;
        for (const NtakMessage& m : messages_) {
            // In the created time, the 'T' between date and time becomes a space. Only the first
            // line of the problems text is shown, trimmed.
            const QStringList cells = {
                QString::number(m.key),
                NtakStateName(m.state),
                m.kind,
                m.id,
                m.businessDay.toString(lit("yyyy.MM.dd")),
                QString(m.created).replace(QLatin1Char('T'), QLatin1Char(' ')),
                QString::number(m.attempts),
                m.problems.section(QLatin1Char('\n'), 0, 0).trimmed()};
            for (int c = 0; c < cells.size(); ++c)
                list_->setItem(row, c, new QTableWidgetItem(cells[c]));
            if (m.key == keep)
                keepRow = row;
            ++row;
        }
        list_->resizeColumnsToContents();
        // Reselects by key, not by row, because reversing and new messages shift the rows.
        if (keepRow >= 0)
            list_->selectRow(keepRow);
        // Called directly as well, for the case where no row is selected again and no selection
        // signal arrives.
        showChosen();
    }

    void showChosen() {
        const NtakMessage* m = chosen();
        // Resend is allowed only when NtakResendRefusal returns an empty reason for the message.
        resend_->setEnabled(m && NtakResendRefusal(*m).isEmpty());
        export_->setEnabled(m != nullptr);
        if (!m) {
            detail_->clear();
            return;
        }
        QStringList text;
        text << QStringLiteral("Állapot: %1").arg(NtakStateName(m->state));
        if (!m->processingId.isEmpty())
            text << QStringLiteral("Feldolgozási azonosító: %1").arg(m->processingId);
        // The next attempt is shown only while the message is in the waiting state.
        if (!m->nextAttempt.isEmpty() && m->state == QLatin1String(kNtakWaiting))
            text << QStringLiteral("Következő kísérlet: %1")
                        .arg(QString(m->nextAttempt).replace(QLatin1Char('T'), QLatin1Char(' ')));
        if (!m->problems.trimmed().isEmpty())
            text << QString() << lit("Hiba:") << m->problems.trimmed();
        if (!m->answer.trimmed().isEmpty())
            text << QString() << lit("Az NTAK válasza:") << m->answer.trimmed();
        text << QString() << lit("Tartalom:")
             << QString::fromUtf8(QJsonDocument(m->body).toJson(QJsonDocument::Indented));
        detail_->setPlainText(text.join(QLatin1Char('\n')));
    }

    void exportChosen() {
        const NtakMessage* m = chosen();
        if (!m)
            return;
        QString name = m->id;
        // Any character other than a digit, an ASCII letter, '_' or '-' becomes '_', so an id "A/1
        // b" suggests the file ntak-A_1_b.json.
        name.replace(QRegularExpression(lit("[^0-9A-Za-z_-]")), lit("_"));
        const QString file = QFileDialog::getSaveFileName(
            this, lit("Az üzenet mentése"),
            QDir::home().filePath(QStringLiteral("ntak-%1.json").arg(name)),
            lit("JSON állományok (*.json);;Minden állomány (*)"));
        // An empty name means the save dialog was cancelled.
        if (file.isEmpty())
            return;
        // Confirms with an info box only when ExportNtakMessage returns true.
        if (ExportNtakMessage(app_, m->key, file))
            app_.ui.InfoBox(
                QStringLiteral("Az üzenet elmentve: %1").arg(QDir::toNativeSeparators(file)));
    }

    AppContext& app_;
    std::vector<NtakMessage> messages_;
    QLabel* counts_;
    QTableWidget* list_;
    QPlainTextEdit* detail_;
    QPushButton* resend_;
    QPushButton* export_;
};

} // namespace

// The dialog is built on the stack, and exec blocks until it is closed.
void OpenNtakSupply(AppContext& app, QWidget* parent) {
    Tfrm_NtakAdat w(app, parent);
    w.exec();
}

// The label belongs to the status bar, and the timer belongs to the label, so both go away with
// the window. The lambda holds app by reference, so the AppContext must outlive the label.
QLabel* InstallNtakStatusMark(Tfrm_Main& window, AppContext& app) {
    auto* mark = new QLabel(window.statusBar());
    mark->setObjectName(lit("sbNtak"));
    mark->setStyleSheet(lit("color: #b00000; font-weight: bold;"));
    mark->hide();
    window.statusBar()->addPermanentWidget(mark);
    auto refresh = [&app, mark] {
        QString text;
        try {
            // The alert minutes are read from the store on each refresh, so a changed setting
            // takes effect by the next tick.
            text = NtakStatusMark(app.db, app.clock.now(), ReadNtakSettings(app.db).alertMinutes);
        } catch (const DbError&) {
            // The store is away: the actions that need it say so.
        }
        // After a DbError the text stays empty, which hides the label.
        mark->setText(text);
        mark->setVisible(!text.isEmpty());
    };
    auto* timer = new QTimer(mark);
    // 60 × 1000 ms, one refresh a minute.
    timer->setInterval(60 * 1000);
    QObject::connect(timer, &QTimer::timeout, mark, refresh);
    timer->start();
    // Refreshed once right away, so the mark is correct from installation rather than after the
    // first minute.
    refresh();
    return mark;
}
