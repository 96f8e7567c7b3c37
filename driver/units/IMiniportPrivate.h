#pragma once
// The private interface of the driver's miniports (the topology miniport
// and the WaveRT miniports), and the notice the device's callback object carries.
#include "DriverRecords.h"

// A miniport's name: the name its filter is registered under.
class IFilterName : public IUnknown
{
public:
    virtual NTSTATUS GetName(const char16_t** name) = 0;

protected:
    ~IFilterName() = default;
};

// The private interface of the driver's miniports (the identifier of
// `IFilterName`): the name, and the topology pin of a terminal unit (in: the
// unit id, out: the pin index).
class IMiniportPrivate : public IFilterName
{
public:
    virtual NTSTATUS ResolvePin(uint32_t* value) = 0;

protected:
    ~IMiniportPrivate() = default;
};

// The first argument of the notifications on the device's callback object: a
// unit's value changed on the device or through a unit operation.
struct ControlChangeNotice
{
    uint32_t kind; // 1
    uint32_t reason; // 1
    uint32_t unitId;
    uint64_t reserved; // 0
};
