#include "app/window/HelpPage.h"

#include <QStringList>

namespace HelpPage {

QString fileName(const QLocale& locale)
{
    // The languages the program is translated into; the order of the user's languages decides, as for the texts.
    static const QStringList translated = {QStringLiteral("de"), QStringLiteral("fr")};
    for (const QString& language : locale.uiLanguages()) {
        const QString code = language.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (translated.contains(code))
            return QStringLiteral("brevallo.%1.html").arg(code);
    }
    return QStringLiteral("brevallo.html");
}

} // namespace HelpPage
