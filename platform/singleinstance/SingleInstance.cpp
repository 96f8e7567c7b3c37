/*
 * Maps a mark's name to its lock file and picks the implementation in use: the installed one, or a
 * LinuxSingleInstance built on first use.
 */
#include "SingleInstance.h"

#include "LinuxSingleInstance.h"

#include <QDir>
#include <QUrl>

#include <atomic>

const QString SingleInstance::GlobalPrefix = QStringLiteral("Global\\");

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath(const QString& name, const QString& userFolder, const QString& machineFolder)
{
    // The prefix matches in any letter case, but the rest of the name keeps its case in the file
    // name.
    const bool global = name.startsWith(GlobalPrefix, Qt::CaseInsensitive);
    // "Global\{A}" becomes "{A}" and then "kit-mutex-%7BA%7D.lock" in machineFolder.
    const QString bare = global ? name.mid(GlobalPrefix.size()) : name;
    // Only letters, digits and "-._~" stay as they are; the prefix keeps even
    // "." and ".." a plain file name.
    const QString file = QStringLiteral("kit-mutex-") + QString::fromLatin1(QUrl::toPercentEncoding(bare))
        + QStringLiteral(".lock");
    return QDir(global ? machineFolder : userFolder).filePath(file);
}

namespace {
std::atomic<SingleInstance*> installedSingleInstance{nullptr};
}

SingleInstance& SingleInstance::current()
{
    if (SingleInstance* instance = installedSingleInstance.load(std::memory_order_acquire))
        return *instance;
    static LinuxSingleInstance system;
    return system;
}

void SingleInstance::install(SingleInstance* instance)
{
    // Stores the pointer without taking ownership; marks claimed through the previous instance are
    // not carried over.
    installedSingleInstance.store(instance, std::memory_order_release);
}
