#include "CUnknown.h"

CUnknown::CUnknown(IUnknown* outer)
    : m_outer(outer)
{
}

NTSTATUS CUnknown::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    *object = nullptr;
    // The classes answer IUnknown with their first interface; the base knows none.
    (void)iid;
    return STATUS_INVALID_PARAMETER;
}

uint32_t CUnknown::NonDelegatingAddRef()
{
    return ++m_references;
}

uint32_t CUnknown::NonDelegatingRelease()
{
    const uint32_t left = --m_references;
    if (left == 0) {
        // A destructor that hands out a reference and drops it again must not
        // delete twice.
        m_references = 1;
        delete this;
    }
    return left;
}

NTSTATUS CUnknown::forwardQueryInterface(const GUID& iid, void** object)
{
    return m_outer ? m_outer->QueryInterface(iid, object) : NonDelegatingQueryInterface(iid, object);
}

uint32_t CUnknown::forwardAddRef()
{
    return m_outer ? m_outer->AddRef() : NonDelegatingAddRef();
}

uint32_t CUnknown::forwardRelease()
{
    return m_outer ? m_outer->Release() : NonDelegatingRelease();
}
