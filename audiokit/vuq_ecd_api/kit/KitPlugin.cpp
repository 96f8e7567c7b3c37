#include "KitPlugin.h"

#include "KitHost.h"
#include "PluginLibrary.h"

#include <QDebug>
#include <QDir>

const QString KitPlugin::FileName = QStringLiteral("VuqSoundAPO.dll");

QString KitPlugin::pathBesideHost()
{
    return QDir(KitHost::directoryOf(KitHost::executablePath())).filePath(FileName);
}

bool KitPlugin::registerComServer(const QString& path, bool registering)
{
    PluginLibrary plugin;
    QString error;
    if (!plugin.load(path, &error)) {
        qWarning().noquote() << "kit plug-in not loaded:" << error;
        return false;
    }
    using Entry = long (*)();
    const auto entry =
        reinterpret_cast<Entry>(plugin.symbol(registering ? "DllRegisterServer" : "DllUnregisterServer"));
    if (!entry)
        return false;
    // A success code is any non-negative result.
    return entry() >= 0;
}
