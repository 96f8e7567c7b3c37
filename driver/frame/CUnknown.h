#pragma once
// The base of the driver's reference-counted classes: the non-delegating
// IUnknown with its count and the outer object, on pool memory (CPoolObject).
// A new object has no reference: its creator takes the first, and the last
// release deletes the object and frees its block.
//
// A class lists its interfaces as bases, derives from CUnknown last and puts
// DECLARE_DRIVER_UNKNOWN in its body: the IUnknown of every interface then
// forwards to the outer object (the object itself when it is not aggregated).
#include "CPoolObject.h"
#include "KUnknown.h"

#include <atomic>

class CUnknown : public INonDelegatingUnknown, public CPoolObject
{
public:
    explicit CUnknown(IUnknown* outer);
    virtual ~CUnknown() = default;
    CUnknown(const CUnknown&) = delete;
    CUnknown& operator=(const CUnknown&) = delete;

    // A class answers IUnknown and its interfaces and falls back to this one,
    // which answers nothing (STATUS_INVALID_PARAMETER, null out).
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;
    uint32_t NonDelegatingAddRef() override;
    uint32_t NonDelegatingRelease() override;

    // The object that IUnknown forwards to: the outer object, or null for a
    // free-standing object, which counts on itself.
    IUnknown* outerUnknown() const { return m_outer; }

protected:
    // The forwarding targets of DECLARE_DRIVER_UNKNOWN.
    NTSTATUS forwardQueryInterface(const GUID& iid, void** object);
    uint32_t forwardAddRef();
    uint32_t forwardRelease();

private:
    IUnknown* m_outer;
    std::atomic<uint32_t> m_references{0};
};

// The IUnknown of a class's interfaces, forwarded to the controlling object.
#define DECLARE_DRIVER_UNKNOWN()                                                                        \
    NTSTATUS QueryInterface(const GUID& iid, void** object) override                                    \
    {                                                                                                   \
        return forwardQueryInterface(iid, object);                                                      \
    }                                                                                                   \
    uint32_t AddRef() override { return forwardAddRef(); }                                              \
    uint32_t Release() override { return forwardRelease(); }
