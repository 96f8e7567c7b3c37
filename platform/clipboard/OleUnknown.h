#pragma once

#include "OleTypes.h"

// The base of every object handed across the clipboard: counted references and
// the question for another of its interfaces. An object is destroyed by the
// release that takes its count to 0.
class OleUnknown
{
public:
    virtual ole::Result QueryInterface(const QUuid& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~OleUnknown();

    // QueryInterface of an object that answers IUnknown and `own`: the object
    // with a reference added, else null and E_NOINTERFACE.
    ole::Result answerInterface(void* self, const QUuid& own, const QUuid& iid, void** object);
};
