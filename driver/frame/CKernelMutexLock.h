#pragma once
// The lock object that several driver classes embed: a kernel mutex behind a
// table of six operations (lock, a no-op, unlock, a no-op, try-lock, try-unlock).
#include "KMutex.h"

class CKernelMutexLock
{
public:
    CKernelMutexLock();
    virtual ~CKernelMutexLock() = default;

    // Waits for the mutex without a time limit; true.
    virtual bool Lock();
    virtual bool Reserved1();
    // Releases the mutex; true.
    virtual bool Unlock();
    virtual bool Reserved2();
    // Takes the mutex when it is free right now (a zero time-out).
    virtual bool TryLock();
    // Releases the mutex; true.
    virtual bool TryUnlock();

private:
    KMutex m_mutex;
};
