#pragma once
// The node kinds the topology filter publishes beyond those of the base
// units, and the value interfaces its handlers reach them through. No unit
// class of this driver has these kinds yet; a unit that takes one answers
// the interface of its kind with the operations in this order.
#include "DriverInterfaces.h"

enum TopologyNodeKind : uint32_t {
    NodeDeviceValue = 15, // a device value (u32 in, value out)
    NodeNamedVolume = 16, // a volume node with a name of its own
    NodeRangedValue = 17, // a value within a range the unit gives
    NodeDeviceValueAlternate = 19, // as 15, under the second identifier
    NodeDeviceSwitchA = 22, // on/off switches, each with a name of its own
    NodeDeviceSwitchB = 23,
    NodeDeviceSwitchC = 24,
    NodeEffectValue = 26, // a named effect with one value block
};

// Kinds 15 and 19. Their identifiers are the same numbers as those of the
// capture-unit links (`IID_ICaptureUnitLink`, `IID_ICaptureUnitLinkAlternate`):
// a unit of these kinds must not answer them for anything else.
constexpr GUID IID_IDeviceValueUnit = MakeGuid("A2A9F460-60B0-4AFF-87B8-753B60F24B88");
constexpr GUID IID_IDeviceValueUnitAlternate = MakeGuid("267CEBE5-5821-4D11-8E58-6569B7E95DA1");
constexpr GUID IID_IRangedValueUnit = MakeGuid("39F527DD-1800-4CFA-B3F3-4FCD2C6301BB");
constexpr GUID IID_IEffectValueUnit = MakeGuid("AA978CF6-0C30-40E0-A559-EA9AE9A4F276");

class IDeviceValueUnit : public IUnknown
{
public:
    virtual NTSTATUS SetDeviceValue(uint32_t value) = 0;
    // Writes 4 bytes at value.
    virtual NTSTATUS GetDeviceValue(void* value) = 0;

protected:
    ~IDeviceValueUnit() = default;
};

class IRangedValueUnit : public IUnknown
{
public:
    // Writes 4 bytes at value.
    virtual NTSTATUS GetRangedValue(void* value) = 0;
    virtual NTSTATUS Reserved() = 0;
    virtual NTSTATUS SetRangedValue(uint32_t value) = 0;
    virtual NTSTATUS GetValueRange(uint32_t* maximum, uint32_t* minimum) = 0;

protected:
    ~IRangedValueUnit() = default;
};

class IEffectValueUnit : public IUnknown
{
public:
    // The name the topology publishes the node under.
    virtual NTSTATUS GetNodeName(GUID* name) = 0;
    // Four bytes at value, each way.
    virtual NTSTATUS GetEffectValue(void* value) = 0;
    virtual NTSTATUS SetEffectValue(const void* value) = 0;

protected:
    ~IEffectValueUnit() = default;
};
