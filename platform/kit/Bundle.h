#pragma once

#include <QString>
#include <QVariantMap>

// Where Brevallo finds its resources: <prefix>/share/brevallo beside bin/, laid out the same in the build tree.
class Bundle
{
public:
    static QString resourcePath();
    // resourcePath()/name.type
    static QString pathForResource(const QString& name, const QString& type);
    // The information file (Info.plist in the resource folder); empty when it can't be read.
    static QString infoPlistPath();
    static QVariantMap infoDictionary();
    // Tests point the bundle at another folder; an empty path restores the default.
    static void setResourcePath(const QString& path);
};
