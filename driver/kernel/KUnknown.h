#pragma once
// The reference-counted object model of the driver's classes. Every interface
// starts with the three operations of IUnknown; an object answers the
// identifiers of its interfaces with a pointer that carries a new reference,
// and deletes itself with its last one. An object aggregated under an outer
// object forwards IUnknown to it and offers its own count through the
// non-delegating IUnknown, which only the outer object holds.
#include "Guid.h"
#include "NtStatus.h"

#include <cstdint>

constexpr GUID IID_IUnknown = MakeGuid("00000000-0000-0000-C000-000000000046");

class IUnknown
{
public:
    // Answers the interface of that identifier with a reference added;
    // STATUS_INVALID_PARAMETER (and a null pointer) for one the object lacks.
    virtual NTSTATUS QueryInterface(const GUID& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

class INonDelegatingUnknown
{
public:
    virtual NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) = 0;
    virtual uint32_t NonDelegatingAddRef() = 0;
    virtual uint32_t NonDelegatingRelease() = 0;

protected:
    ~INonDelegatingUnknown() = default;
};
