#pragma once

#include <QString>

// A plug-in library loaded into this program (dlopen). Only a regular file in
// a folder that both belong to root or to this program's user and that nobody
// else may write is loaded: anyone who could replace either could run code as
// this program, which may run with administrator rights.
class PluginLibrary
{
public:
    PluginLibrary() = default;
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // false and the reason when the file is missing, not trusted or not loadable.
    bool load(const QString& path, QString* error = nullptr);
    // The address of an exported C name; null when absent or nothing is loaded.
    void* symbol(const char* name) const;
    void unload();
    bool isLoaded() const { return m_handle != nullptr; }

    // Whether the file and its folder may be loaded from (see above).
    static bool trusted(const QString& path, QString* why = nullptr);
    // The path of a library that lies beside this platform layer's own
    // (libZorviPlatform.so): the layer's modules that only some facilities need,
    // loaded at their first use. Empty when the layer's own file is not known.
    static QString besidePlatform(const QString& fileName);
    // Loads such a module (once; later calls find it loaded) and gives the
    // address of its exported `name`; null and the reason when either is missing.
    void* loadBesidePlatform(const QString& fileName, const char* name, QString* error = nullptr);

private:
    void* m_handle = nullptr;
};
