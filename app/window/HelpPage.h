#pragma once

#include <QLocale>
#include <QString>

namespace HelpPage {

// The help page's file name in the first of the locale's languages it is written in; English otherwise.
QString fileName(const QLocale& locale);

} // namespace HelpPage
