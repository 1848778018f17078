#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

// The program addresses its users formally and cancels with one word: no
// text of the sources (windows, flows, web pages) says "Add meg", "Várj" or
// "Mégse".
TEST(Words, FormalAddressAndOneCancelWordInEveryText) {
    const QRegularExpression informal(
        QStringLiteral("\\b(Add meg|Add újra|Várj|Válassz|Írd be|Kérlek)\\b|\\bMégse\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    QStringList found;
    for (const char* folder : {"src", "resources"}) {
        QDirIterator it(QStringLiteral(ZO_SOURCE_DIR "/") + QLatin1String(folder),
                        {"*.cpp", "*.h", "*.html", "*.js"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            int line = 0;
            for (const QByteArray& l : f.readAll().split('\n')) {
                ++line;
                const QString text = QString::fromUtf8(l);
                if (informal.match(text).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(f.fileName()).arg(line).arg(text);
            }
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}
