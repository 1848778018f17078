#include "core/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's Hungarian texts with the program's own words where they differ: the
// cancel button is "Mégsem" in Qt's dialogs as in the program's.
class ProgramQtTranslator : public QTranslator {
public:
    explicit ProgramQtTranslator(QObject* parent) : QTranslator(parent) {}

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        // Qt's word is the program's without its last letter.
        if (QString(text).remove(QLatin1Char('&')) + QLatin1Char('m') == QStringLiteral("Mégsem"))
            text += QLatin1Char('m');
        return text;
    }
};

} // namespace

QTranslator* InstallQtTranslations(QCoreApplication& app) {
    auto* qt = new ProgramQtTranslator(&app);
    const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    if (!qt->load(hungarian, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(qt)) {
        delete qt;
        return nullptr;
    }
    return qt;
}
