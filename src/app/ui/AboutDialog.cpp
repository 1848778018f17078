/*
 * Builds and shows the modal "Névjegy" box: a bold program name, the version line and a framed
 * text panel above a centred OK button. The constructor lays everything out at a fixed size,
 * showEvent centres the finished window on the primary screen, and ShowAbout runs one instance to
 * completion.
 */
#include "app/ui/AboutDialog.h"
#include "core/ui/LiveText.h"

#include "core/Version.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

Tfrm_Nevjegy::Tfrm_Nevjegy(QWidget* parent, int fontSize) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Nevjegy"));
    setWindowTitle(QStringLiteral("Névjegy"));
    // Only a positive size overrides the inherited font; 0 or a negative value keeps it. The
    // labels below start from this font.
    if (fontSize > 0) {
        QFont f = font();
        f.setPointSize(fontSize);
        setFont(f);
    }

    auto* name = new QLabel(QStringLiteral("Zelmo.One"), this);
    QFont big = name->font();
    big.setBold(true);
    // The name is eight points above the dialog font, so with a 10 pt dialog font it is drawn at
    // 18 pt bold.
    big.setPointSize(big.pointSize() + 8);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(QStringLiteral("V") + ProgramVersion(), this);
    MarkLiveText(version);
    version->setAlignment(Qt::AlignCenter);

    auto* contact = new QFrame(this);
    contact->setFrameShape(QFrame::StyledPanel);
    auto* contactLayout = new QVBoxLayout(contact);
    auto* text = new QLabel(QStringLiteral("Éttermi, kávéházi és szállodai\n"
                                           "pénztár- és készletkezelő program\n\n"
                                           "Készítette: Morvik\n"
                                           "Kérdéseivel, észrevételeivel keressen minket\n"
                                           "a Súgó menü \"Levélküldés Morviknak\" és\n"
                                           "\"Morvik honlapja\" pontjain."),
                            contact);
    text->setAlignment(Qt::AlignCenter);
    contactLayout->addWidget(text);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* box = new QDialogButtonBox(this);
    box->addButton(ok, QDialogButtonBox::AcceptRole);
    box->setCenterButtons(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(contact);
    layout->addWidget(box);
    // The dialog takes exactly the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tfrm_Nevjegy::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centred on the whole primary screen, not over the parent; without a primary screen the
    // window stays where Qt placed it.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect area = s->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void ShowAbout(QWidget* parent, int fontSize) {
    // The dialog lives on the stack and is destroyed as soon as exec returns.
    Tfrm_Nevjegy dlg(parent, fontSize);
    dlg.exec();
}
