/*
 * Builds resource paths from one folder: the override given to setResourcePath, or else the
 * default beside the executable's folder. The mutex guards the override, so one thread can change
 * it while another asks for a path.
 */
#include "platform/kit/Bundle.h"

#include "platform/kit/PropertyList.h"

#include <QCoreApplication>
#include <QDir>

#include <mutex>

namespace {

std::mutex g_mutex;
QString g_resourcePath;

} // namespace

QString Bundle::resourcePath()
{
    {
        std::lock_guard guard(g_mutex);
        if (!g_resourcePath.isEmpty())
            return g_resourcePath;
    }
    // A program in /usr/bin gets /usr/share/brevallo, with the ".." folded away by cleanPath.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/brevallo");
}

QString Bundle::pathForResource(const QString& name, const QString& type)
{
    return resourcePath() + '/' + name + (type.isEmpty() ? QString() : '.' + type);
}

QString Bundle::infoPlistPath()
{
    return pathForResource("Info", "plist");
}

QVariantMap Bundle::infoDictionary()
{
    const std::optional<QVariant> info = PropertyList::readFile(infoPlistPath());
    return info ? info->toMap() : QVariantMap();
}

void Bundle::setResourcePath(const QString& path)
{
    std::lock_guard guard(g_mutex);
    g_resourcePath = path;
}
