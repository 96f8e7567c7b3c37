#pragma once
// The base of the driver's miniports: the port initialises it (`IMiniport`)
// and the driver registers its filter under the name it reports (`IFilterName`).
#include "CUnknown.h"
#include "KPortClass.h"

class CNamedMiniport : public IMiniport, public IFilterName, public CUnknown
{
public:
    explicit CNamedMiniport(IUnknown* outer);

    DECLARE_DRIVER_UNKNOWN()
    // IUnknown and IMiniport: the IMiniport part; IFilterName.
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;
};
