#include "PluginLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool ownedSafely(const QString& path, bool folder, QString* why)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        if (why)
            *why = QStringLiteral("%1 does not exist").arg(path);
        return false;
    }
    const bool kind = folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
    const bool owner = info.st_uid == 0 || info.st_uid == ::geteuid();
    const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (kind && owner && !othersWrite)
        return true;
    if (why)
        *why = QStringLiteral("%1 is not a %2 of root or this user that only its owner may write")
                   .arg(path, folder ? QStringLiteral("folder") : QStringLiteral("file"));
    return false;
}
} // namespace

PluginLibrary::~PluginLibrary()
{
    unload();
}

bool PluginLibrary::trusted(const QString& path, QString* why)
{
    const QFileInfo file(path);
    if (!file.isAbsolute()) {
        if (why)
            *why = QStringLiteral("%1 is not an absolute path").arg(path);
        return false;
    }
    return ownedSafely(file.absoluteFilePath(), false, why) && ownedSafely(file.absolutePath(), true, why);
}

bool PluginLibrary::load(const QString& path, QString* error)
{
    unload();
    if (!trusted(path, error))
        return false;
    m_handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle && error)
        *error = QString::fromLocal8Bit(::dlerror());
    return m_handle != nullptr;
}

QString PluginLibrary::besidePlatform(const QString& fileName)
{
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(&PluginLibrary::besidePlatform), &info) == 0 || !info.dli_fname)
        return QString();
    const QFileInfo platform(QFile::decodeName(info.dli_fname));
    return QDir(platform.absolutePath()).filePath(fileName);
}

void* PluginLibrary::loadBesidePlatform(const QString& fileName, const char* name, QString* error)
{
    const QString path = besidePlatform(fileName);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("the platform layer's folder is not known");
        return nullptr;
    }
    if (!isLoaded() && !load(path, error))
        return nullptr;
    void* address = symbol(name);
    if (!address && error)
        *error = QStringLiteral("%1 exports no %2").arg(path, QString::fromLatin1(name));
    return address;
}

void* PluginLibrary::symbol(const char* name) const
{
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

void PluginLibrary::unload()
{
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
}
