#include "CKernelMutexLock.h"

CKernelMutexLock::CKernelMutexLock()
    : m_mutex(0)
{
}

bool CKernelMutexLock::Lock()
{
    KeWaitForSingleObject(m_mutex, nullptr);
    return true;
}

bool CKernelMutexLock::Reserved1()
{
    return false;
}

bool CKernelMutexLock::Unlock()
{
    m_mutex.release();
    return true;
}

bool CKernelMutexLock::Reserved2()
{
    return false;
}

bool CKernelMutexLock::TryLock()
{
    const int64_t zero = 0;
    return KeWaitForSingleObject(m_mutex, &zero) == STATUS_SUCCESS;
}

bool CKernelMutexLock::TryUnlock()
{
    m_mutex.release();
    return true;
}
