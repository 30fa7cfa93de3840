/*
 * Sets Qt's default locale for the chosen language and, for Chinese only, loads Qt's own qtbase
 * translation from Qt's installed translations path.
 */
#include "interface_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vantorel {

void installInterfaceLanguage(Language language) {
    const QLocale locale = language == Language::Chinese ? QLocale(QLocale::Chinese, QLocale::China)
                                                         : QLocale(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(locale);
    // English needs no translator, and the translator can only be parented to an application
    // object that already exists.
    if (language == Language::English || QCoreApplication::instance() == nullptr) {
        return;
    }
    // Owned by the application; missing translation files leave Qt's texts in English.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace vantorel
