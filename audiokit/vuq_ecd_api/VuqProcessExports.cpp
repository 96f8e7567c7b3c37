#include "VuqEcdApi.h"

#include "KitExportGuard.h"
#include "KitHost.h"
#include "KitProcess.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

namespace {
QString textOf(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}
} // namespace

extern "C" {

int _is_task_running(const wchar_t* exeName)
{
    return guardedExport("_is_task_running", [&] { return KitProcess::isTaskRunning(textOf(exeName)) ? 1 : 0; });
}

void _start_task(const wchar_t* exeName, const wchar_t* arguments, int show, const wchar_t* directory)
{
    guardedVoidExport("_start_task", [&] {
        KitProcess::startTask(textOf(exeName), textOf(arguments), show, textOf(directory));
    });
}

void _kill_task(const wchar_t* exeName)
{
    guardedVoidExport("_kill_task", [&] { KitProcess::killTask(textOf(exeName)); });
}

int _IsRunningAsAdmin()
{
    return guardedExport("_IsRunningAsAdmin", [] { return KitProcess::isRunningAsAdmin() ? 1 : 0; });
}

int _RestartAsAdmin()
{
    return guardedExport("_RestartAsAdmin", [] { return KitProcess::restartAsAdmin() ? 1 : 0; });
}

int _IsGlobalMutexExist(const wchar_t* name)
{
    return guardedExport("_IsGlobalMutexExist", [&] { return KitProcess::isGlobalMutexExist(textOf(name)); });
}

int _IsAlreadyRun(const wchar_t* name)
{
    return guardedExport("_IsAlreadyRun", [&] { return KitProcess::isAlreadyRun(textOf(name)); });
}

} // extern "C"

// The two debugger outputs keep their C++ names (a function of a narrow or
// wide format and variable arguments, returning nothing), as hosts find them.
VUQ_ECD_API void _dbg(const char* format, ...)
{
    char buffer[256] = {};
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format ? format : "", arguments);
    va_end(arguments);
    // Each byte becomes one character, as the debugger's wide output takes it.
    QString text;
    for (const char* c = buffer; *c; ++c)
        text += QChar(uchar(*c));
    KitHost::trace(text);
}

VUQ_ECD_API void _dbgw(const wchar_t* format, ...)
{
    wchar_t buffer[256] = {};
    va_list arguments;
    va_start(arguments, format);
    // At most 255 characters are kept; a longer text is cut, not dropped.
    if (std::vswprintf(buffer, 256, format ? format : L"", arguments) < 0)
        buffer[255] = L'\0';
    va_end(arguments);
    KitHost::trace(QString::fromWCharArray(buffer));
}
