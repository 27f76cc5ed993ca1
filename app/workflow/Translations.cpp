/*
 * Finds the translations for a locale and hands them to the application. load() leaves ownership
 * with its caller, and install() passes it on to the application object.
 */
#include "app/workflow/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

// Qt tries the locale's names from the most specific on, such as brevallo_de_DE.qm and then
// brevallo_de.qm; null when none loads.
std::unique_ptr<QTranslator> loaded(const QLocale& locale, const QString& name, const QString& folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, "_", folder))
        return nullptr;
    return translator;
}

} // namespace

namespace Translations {

// The order matters: Qt searches the translator installed last first, so Brevallo's texts win over
// Qt's.
std::vector<std::unique_ptr<QTranslator>> load(const QLocale& locale)
{
    std::unique_ptr<QTranslator> candidates[] = {
        loaded(locale, "qtbase", QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
        loaded(locale, "brevallo", ":/i18n")};
    std::vector<std::unique_ptr<QTranslator>> found;
    for (std::unique_ptr<QTranslator>& translator : candidates) {
        if (translator)
            found.push_back(std::move(translator));
    }
    return found;
}

void install()
{
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is nothing to own the translators.
    if (application == nullptr)
        return;
    // Owned by the application object, so they live exactly as long as the texts they translate.
    for (std::unique_ptr<QTranslator>& translator : load(QLocale())) {
        translator->setParent(application);
        QCoreApplication::installTranslator(translator.release());
    }
}

} // namespace Translations
