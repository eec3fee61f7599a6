#include "runtime/widgets/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace pexor {

QString installQtTranslations(const QLocale& locale) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(QCoreApplication::instance());
    // QTranslator::load(locale, ...) tries each UI language of the locale,
    // from the most to the least specific ("zh_CN", then "zh").
    QString loaded;
    if (locale.language() != QLocale::C &&
        translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        loaded = translator->language();
    } else if (translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        loaded = translator->language();
    }
    if (loaded.isEmpty()) {
        delete translator;
        return {};
    }
    QCoreApplication::installTranslator(translator);
    return loaded;
}

}  // namespace pexor
