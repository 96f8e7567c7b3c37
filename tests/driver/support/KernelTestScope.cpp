/*
 * Wraps a kernel environment for one test and turns whatever is left behind into warnings and a
 * false result. The constructor installs the rule handler and then starts the kernel; finish
 * destroys the kernel first and checks afterwards, so that teardown itself is covered. The
 * destructor does the same if finish was not called, but can only warn.
 */
#include "KernelTestScope.h"

#include "KEvent.h"
#include "KMemoryDescriptorList.h"
#include "KernelChecks.h"
#include "KPower.h"
#include "KernelFiles.h"
#include "KernelPool.h"
#include "KernelRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <mutex>

namespace {
std::mutex violationsLock;
}

KernelTestScope::KernelTestScope()
    : m_violations(std::make_shared<std::vector<std::string>>())
{
    // The handler holds its own share of the list, so the list lives as long as the handler does.
    auto violations = m_violations;
    KernelChecks::setHandler([violations](const std::string& rule) {
        std::lock_guard<std::mutex> guard(violationsLock);
        violations->push_back(rule);
    });
    m_kernel = std::make_unique<KernelEnvironment>(QDir(m_folder.path()).absolutePath().toStdString());
}

KernelTestScope::~KernelTestScope()
{
    m_kernel.reset();
    if (!m_checked)
        verifyClean();
    KernelChecks::setHandler({});
}

std::vector<std::string> KernelTestScope::takeViolations()
{
    std::lock_guard<std::mutex> guard(violationsLock);
    std::vector<std::string> out;
    // The swap empties the shared list, so rules taken by a test no longer count against it in
    // verifyClean.
    out.swap(*m_violations);
    return out;
}

void KernelTestScope::writeSystemFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(QDir(m_folder.path()).filePath(name));
    // A short write is as fatal as a failed open, so no test runs on a truncated file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the system file %s", qPrintable(name));
}

bool KernelTestScope::verifyClean()
{
    // Keeps the destructor from repeating the checks after finish.
    m_checked = true;
    if (m_kernel)
        m_kernel->waitIdle();
    bool clean = true;
    for (const auto& rule : takeViolations()) {
        qWarning("kernel rule broken: %s", rule.c_str());
        clean = false;
    }
    for (const auto& entry : KernelPool::liveBlocksByTag()) {
        qWarning("%zu pool blocks of tag '%s' left live", entry.second, KernelPool::tagName(entry.first).c_str());
        clean = false;
    }
    if (KernelRegistry::openHandles() != 0) {
        qWarning("%zu registry keys left open", KernelRegistry::openHandles());
        clean = false;
    }
    if (TimerResolutionHolders() != 0) {
        qWarning("the fine timer resolution is still held %d times", TimerResolutionHolders());
        clean = false;
    }
    if (KUserMemory::liveMappings() != 0) {
        qWarning("%zu mappings into a client left in place", KUserMemory::liveMappings());
        clean = false;
    }
    if (KernelFiles::openFiles() != 0) {
        qWarning("%zu files left open", KernelFiles::openFiles());
        clean = false;
    }
    return clean;
}

bool KernelTestScope::finish()
{
    // kernel() must not be used after this, since it dereferences the pointer cleared here.
    m_kernel.reset();
    return verifyClean();
}

bool KernelTestScope::end(std::unique_ptr<KernelTestScope>& scope)
{
    // The result is taken before the scope is dropped, because a destructor cannot return one.
    const bool clean = scope->finish();
    scope.reset();
    return clean;
}

bool KernelTestScope::waitForEvent(const KEvent& event)
{
    return QTest::qWaitFor([&event] { return event.isSignaled(); }, 60000);
}
