/*
 * Keeps the process-wide handler object, with a Linux one built on first use as the fallback, and
 * cuts programs out of commands.
 */
#include "UrlSchemeHandlers.h"

#include "LinuxUrlSchemeHandlers.h"

#include <atomic>

UrlSchemeHandlers::~UrlSchemeHandlers() = default;

QString UrlSchemeHandlers::programOfCommand(const QString& command)
{
    if (!command.startsWith(QLatin1Char('"')))
        return command;
    const int close = command.indexOf(QLatin1Char('"'), 1);
    // For "/a/b" %u the closing quote is at 5, so four characters are taken.
    return close < 0 ? command.mid(1) : command.mid(1, close - 1);
}

namespace {
std::atomic<UrlSchemeHandlers*> installedSchemeHandlers{nullptr};
}

UrlSchemeHandlers& UrlSchemeHandlers::current()
{
    if (UrlSchemeHandlers* instance = installedSchemeHandlers.load(std::memory_order_acquire))
        return *instance;
    static LinuxUrlSchemeHandlers system;
    return system;
}

void UrlSchemeHandlers::install(UrlSchemeHandlers* instance)
{
    // Ownership stays with the caller, who must keep the object alive while installed.
    installedSchemeHandlers.store(instance, std::memory_order_release);
}
