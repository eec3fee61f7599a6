#include "widgets/qt_translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace pexor {

QString installQtTranslations(const QLocale& locale) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(QCoreApplication::instance());
    // QTranslator::load(locale, ...) tries each UI language of the locale,
    // from the most to the least specific ("zh_CN", then "zh").
    const bool loaded =
        (locale.language() != QLocale::C &&
         translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) ||
        translator->load(QStringLiteral("qtbase_zh_CN"), folder);
    if (!loaded) {
        delete translator;
        return {};
    }
    QCoreApplication::installTranslator(translator);
    // "qtbase_de.qm" gives "de".
    return QFileInfo(translator->filePath()).completeBaseName().section(QLatin1Char('_'), 1);
}

}  // namespace pexor
