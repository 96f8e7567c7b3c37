#pragma once
// The kernel of one driver test case. It starts a kernel environment on a
// fresh system folder, records broken kernel rules instead of aborting, and
// when the case ends fails it for a rule broken unexpectedly, a pool block
// left live, a registry key or a file left open, or the fine timer resolution
// still held.
#include "KernelEnvironment.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

class KEvent;

class KernelTestScope
{
public:
    KernelTestScope();
    ~KernelTestScope();

    // The broken rules recorded since the last take; taking them marks them expected.
    std::vector<std::string> takeViolations();
    // The folder behind "\SystemRoot\".
    QString systemFolder() const { return m_folder.path(); }
    void writeSystemFile(const QString& name, const QByteArray& bytes) const;
    KernelEnvironment& kernel() { return *m_kernel; }

    // Ends the kernel (running what is queued) and checks what the
    // destructor checks; true when all is clean. A test class calls it from
    // its cleanup(), where QtTest still fails the case.
    bool finish();
    // Finishes the scope and drops it; for a test class's cleanup().
    static bool end(std::unique_ptr<KernelTestScope>& scope);

    // Waits up to 60 s of real time for an event that another thread sets.
    static bool waitForEvent(const KEvent& event);

private:
    QTemporaryDir m_folder;
    std::unique_ptr<KernelEnvironment> m_kernel;
    std::shared_ptr<std::vector<std::string>> m_violations;
    bool m_checked = false;

    bool verifyClean();
};
