// The yardstick of the way to the login window: a bare Qt program that shows
// a dialog of the login window's fields and buttons and ends right after its
// first paint, as pos does with ZO_BENCH_LOGIN_QUIT (scripts/bench-login.sh).
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

namespace {

class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && !armed_) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->isWindow()) {
                armed_ = true;
                QTimer::singleShot(0, [] { std::_Exit(0); });
            }
        }
        return false;
    }

private:
    bool armed_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.installEventFilter(new QuitAfterFirstPaint(&app));
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Belépés azonosítás"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Felhasználó"), new QLineEdit(&dialog));
    auto* password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Jelszó"), password);
    auto* buttons = new QHBoxLayout;
    for (const char* caption : {"OK", "Új jelszó", "Mégsem"})
        buttons->addWidget(new QPushButton(QString::fromUtf8(caption), &dialog));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addLayout(buttons);
    return dialog.exec();
}
