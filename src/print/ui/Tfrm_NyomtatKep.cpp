/*
 * The receipt text preview dialog: the lines in a PreviewTextView with a guide line at the
 * receipt's right edge, four radio buttons for printer 1 to 4, and buttons to print, save a PDF
 * and close. Printing only accepts the dialog; the caller reads printerNo afterwards. The
 * AppContext may be null. In that case the window keeps no place or font size, the save dialog
 * asks Qt's own overwrite question, and PDF failures are not shown.
 */
#include "print/ui/Tfrm_NyomtatKep.h"

#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/OutputTarget.h"
#include "core/ui/WindowGeometry.h"
#include "core/ui/WindowPlace.h"
#include "print/TextPdf.h"
#include "print/ui/PreviewTextView.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("frm_NyomtatKep");
}

Tfrm_NyomtatKep::Tfrm_NyomtatKep(const AppContext* app, const QStringList& lines, int printerNo,
                                 int rightEdge, bool canPrint, QWidget* parent)
    : QDialog(parent), app_(app), lines_(lines) {
    setObjectName(kSection);
    if (app_)
        KeepWindowPlace(this, app_->paths.settingsFile, kSection, PlaceKind::Rect);
    setWindowTitle(QStringLiteral("Blokknyomtatás"));
    resize(460, 560);
    if (app_)
        ApplyFontSize(*app_, this);

    text_ = new PreviewTextView(this);
    text_->setObjectName(QStringLiteral("memo"));
    // The lines are joined into one plain text, so each line becomes one block and gets its own
    // number in the gutter.
    text_->setPlainText(lines.join(QLatin1Char('\n')));
    text_->setRightEdge(rightEdge);

    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));

    auto* group = new QGroupBox(QStringLiteral("Nyomtató"), this);
    auto* grid = new QGridLayout(group);
    printers_ = new QButtonGroup(this);
    // The button ids are 1..4, the printer numbers; the grid puts 1 and 2 in the first column and
    // 3 and 4 in the second.
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QStringLiteral("%1. nyomtató").arg(i + 1), group);
        r->setObjectName(QStringLiteral("rbNyomtato%1").arg(i + 1));
        printers_->addButton(r, i + 1);
        grid->addWidget(r, i % 2, i / 2);
    }
    // A printerNo outside 1..4 has no button, so then none is checked.
    if (QAbstractButton* b = printers_->button(printerNo))
        b->setChecked(true);

    print_ = new QPushButton(QStringLiteral("Nyomtat"), this);
    print_->setObjectName(QStringLiteral("btnNyomtat"));
    // When printing is not offered the button is hidden and not the default.
    print_->setVisible(canPrint);
    print_->setDefault(canPrint);
    auto* close = new QPushButton(QStringLiteral("Bezár"), this);
    close->setObjectName(QStringLiteral("btnBezar"));
    auto* pdf = new QPushButton(QStringLiteral("PDF mentése"), this);
    pdf->setObjectName(QStringLiteral("btnPdf"));
    pdf->setAutoDefault(false);
    connect(pdf, &QPushButton::clicked, this, &Tfrm_NyomtatKep::askAndSavePdf);
    connect(print_, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(picture);
    bottom->addWidget(group, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(print_);
    buttons->addWidget(pdf);
    buttons->addWidget(close);
    bottom->addLayout(buttons);

    auto* v = new QVBoxLayout(this);
    v->addWidget(text_, 1);
    v->addLayout(bottom);
}

void Tfrm_NyomtatKep::askAndSavePdf() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With the program's context the question before replacing a file is
    // ours, in Hungarian, and a file in the data folder is refused.
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("PDF mentése"), QDir(folder).filePath(QStringLiteral("lista.pdf")),
        QStringLiteral("PDF fájl (*.pdf)"), nullptr,
        app_ ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options());
    // A cancelled dialog or a target that ConfirmOutputTarget turns down ends here without
    // writing.
    if (path.isEmpty() || (app_ && !ConfirmOutputTarget(*app_, path)))
        return;
    savePdf(path);
}

bool Tfrm_NyomtatKep::savePdf(const QString& path) {
    // Writes the lines kept at construction; the view is read-only, so they match what is shown.
    if (WriteTextPdf(path, lines_))
        return true;
    if (app_)
        app_->ui.ErrorBox(QStringLiteral("A PDF fájl nem írható:\r\n") +
                          QDir::toNativeSeparators(path));
    return false;
}

int Tfrm_NyomtatKep::printerNo() const {
    // With no button checked, checkedId is -1 and printer 1 is returned, so the result is always
    // 1..4.
    return printers_->checkedId() > 0 ? printers_->checkedId() : 1;
}
