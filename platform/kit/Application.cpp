/*
 * Quits the Qt application, unless a terminator is installed, which then runs in place of the
 * quit.
 */
#include "platform/kit/Application.h"

#include <QCoreApplication>

namespace {

Application::Terminator g_terminator;

} // namespace

void Application::terminate()
{
    if (g_terminator) {
        g_terminator();
        return;
    }
    QCoreApplication::quit();
}

void Application::setTerminator(Terminator terminator)
{
    g_terminator = std::move(terminator);
}
