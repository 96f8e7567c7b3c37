#pragma once

#include "InstanceLock.h"

// Locks that are shared by every FakeInstanceLock of the process, so that two
// objects in one test behave like two processes.
class FakeInstanceLock : public InstanceLock
{
public:
    ~FakeInstanceLock() override;

    Result tryLock(const QString& path, QString* error = nullptr) override;
    void unlock() override;
    bool isLocked() const override;

    // Makes every later tryLock on any path fail, as an unusable folder would.
    static void setBroken(bool broken);

private:
    QString m_path;
};
