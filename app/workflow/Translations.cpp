#include "app/workflow/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Owned by the application object, so they live exactly as long as the texts they translate.
void load(const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), name, "_", folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

namespace Translations {

void install()
{
    if (QCoreApplication::instance() == nullptr)
        return;
    load("qtbase", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    load("brevallo", ":/i18n");
}

} // namespace Translations
