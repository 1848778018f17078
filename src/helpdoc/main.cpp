// Build step: turns the help pages into the printable program documentation
// (one PDF, the pages in the order given).
//     helpdoc OUTPUT.pdf PAGE.htm...
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: helpdoc OUTPUT.pdf PAGE.htm...\n");
        return 2;
    }
    QString html;
    for (int i = 2; i < args.size(); ++i) {
        QFile page(args[i]);
        if (!page.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "helpdoc: cannot read %s\n", qPrintable(args[i]));
            return 1;
        }
        QString text = QString::fromUtf8(page.readAll());
        // Links between the pages mean nothing on paper.
        text.remove(QStringLiteral("<a href=\"cikktorzsfrissit.htm\">"));
        html += text;
    }
    QPdfWriter pdf(args[1]);
    pdf.setTitle(QStringLiteral("Zelmo.One – program dokumentáció"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(300);
    QTextDocument doc;
    doc.setHtml(html);
    doc.print(&pdf);
    return 0;
}
