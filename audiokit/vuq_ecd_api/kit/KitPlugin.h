#pragma once

#include <QString>

// The kit's audio-effects plug-in (VuqSoundAPO.dll beside the host program).
class KitPlugin
{
public:
    static const QString FileName;

    // The plug-in's path: the host executable's folder and the file name.
    static QString pathBesideHost();
    // Loads the plug-in (only a file and folder of root or this user that
    // nobody else may write, PluginLibrary) and calls its DllRegisterServer or
    // DllUnregisterServer: whether that reported success. A plug-in that is
    // missing, not trusted or without the entry gives false.
    static bool registerComServer(const QString& path, bool registering);
};
