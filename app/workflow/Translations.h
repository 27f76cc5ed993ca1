#pragma once

// Puts Brevallo's texts (and Qt's own, for the standard dialogs) into the user's language, as the
// environment names it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); English stays where no translation exists.
// Call once, after the application object exists; GUI or main thread.
namespace Translations {

void install();

} // namespace Translations
