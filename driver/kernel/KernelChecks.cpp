#include "KernelChecks.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
std::mutex& handlerLock()
{
    static std::mutex lock;
    return lock;
}
KernelChecks::Handler& currentHandler()
{
    static KernelChecks::Handler handler;
    return handler;
}
} // namespace

void KernelChecks::violation(const std::string& rule)
{
    Handler handler;
    {
        std::lock_guard<std::mutex> guard(handlerLock());
        handler = currentHandler();
    }
    if (handler) {
        handler(rule);
        return;
    }
    std::fprintf(stderr, "kernel rule broken: %s\n", rule.c_str());
    std::abort();
}

void KernelChecks::setHandler(Handler handler)
{
    std::lock_guard<std::mutex> guard(handlerLock());
    currentHandler() = std::move(handler);
}
