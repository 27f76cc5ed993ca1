#pragma once

#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

// Puts Brevallo's texts (and Qt's own, for the standard dialogs) into the user's language, as the
// environment names it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); English stays where no translation exists.
// Call once, after the application object exists; GUI or main thread.
namespace Translations {

void install();

// The translators for `locale` that could be loaded (Brevallo's, and Qt's when its translations are
// installed), not yet installed; each takes itself out of the application when destroyed.
std::vector<std::unique_ptr<QTranslator>> load(const QLocale& locale);

} // namespace Translations
