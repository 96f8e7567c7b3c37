// The parameter arrays of the DSP effect nodes (kind 20 through IParamUnit,
// kind 25 through ISwitchUnit) and the value nodes of kinds 15, 19 and 26.
// Every start + count and 8 + 4 x count a request carries is computed in 64
// bits, so no request can wrap its way past a bound.
#include "CTopoMiniport.h"

#include "ITopologyValueUnits.h"

namespace {
bool setIs(const PCPROPERTY_REQUEST* request, const GUID& set)
{
    return *request->PropertyItem->Set == set;
}

// SET of {u32 start; u32 count; i32 values[count]} in the instance data.
template <typename Unit> NTSTATUS setParams(PCPROPERTY_REQUEST* request, Unit* unit, uint32_t paramCount)
{
    if (request->InstanceSize < 12 || !request->Instance)
        return STATUS_INVALID_PARAMETER;
    const auto* instance = static_cast<const uint32_t*>(request->Instance);
    const uint32_t start = instance[0];
    const uint32_t count = instance[1];
    if ((request->InstanceSize - 8) / 4 != count || uint64_t(start) + count > paramCount)
        return STATUS_INVALID_PARAMETER;
    return unit->SetParamValue(start, count, reinterpret_cast<const int32_t*>(instance + 2));
}

// GET of {start; count}: {u32 size; u32 count; i32 values[count]}.
template <typename Unit> NTSTATUS getParams(PCPROPERTY_REQUEST* request, Unit* unit, uint32_t paramCount)
{
    if (request->InstanceSize < 8 || !request->Instance || !request->Value)
        return STATUS_INVALID_PARAMETER;
    const auto* instance = static_cast<const uint32_t*>(request->Instance);
    const uint32_t start = instance[0];
    const uint32_t count = instance[1];
    const uint64_t needed = 8 + 4 * uint64_t(count);
    if (request->ValueSize < needed || uint64_t(start) + count > paramCount)
        return STATUS_INVALID_PARAMETER;
    auto* answer = static_cast<uint32_t*>(request->Value);
    const NTSTATUS status = unit->GetParamValue(start, count, reinterpret_cast<int32_t*>(answer + 2));
    if (NT_SUCCESS(status)) {
        answer[0] = uint32_t(needed);
        answer[1] = count;
        request->ValueSize = uint32_t(needed);
    }
    return status;
}

// GET of {index}: three i32.
template <typename Unit> NTSTATUS getRange(PCPROPERTY_REQUEST* request, Unit* unit)
{
    if (request->InstanceSize < 4 || !request->Instance || request->ValueSize < 12 || !request->Value)
        return STATUS_INVALID_PARAMETER;
    auto* values = static_cast<int32_t*>(request->Value);
    const NTSTATUS status
        = unit->GetParamRange(*static_cast<const uint32_t*>(request->Instance), values, values + 1, values + 2);
    if (NT_SUCCESS(status))
        request->ValueSize = 12;
    return status;
}

template <typename Value, typename Unit> NTSTATUS getFixed(PCPROPERTY_REQUEST* request, Unit* unit,
    NTSTATUS (Unit::*get)(Value*))
{
    if (request->ValueSize < sizeof(Value) || !request->Value)
        return STATUS_INVALID_PARAMETER;
    const NTSTATUS status = (unit->*get)(static_cast<Value*>(request->Value));
    if (NT_SUCCESS(status))
        request->ValueSize = sizeof(Value);
    return status;
}
// The ids of a parameter set: the identity (set identifier or node name),
// the count, the values (SET and GET) and the range of one parameter.
struct ParamIds
{
    uint32_t identity, count, setValues, getValues, range;
};

// A parameter request on a unit (a reference, released here): its count
// first (a failure is the answer), DEV_SPECIFIC of KSPROPSETID_Audio to
// audio(unit), the parameter set's ids as ids names them.
template <typename Unit, typename Audio> NTSTATUS answerParams(PCPROPERTY_REQUEST* request, Unit* unit,
    const ParamIds& ids, NTSTATUS (Unit::*identity)(GUID*), Audio audio)
{
    uint32_t paramCount = 0;
    NTSTATUS status = unit->GetParamCount(&paramCount);
    const uint32_t id = request->PropertyItem->Id;
    const bool get = RequestHasVerb(request, KSPROPERTY_TYPE_GET);
    if (!NT_SUCCESS(status)) {
        // the count's failure is the answer
    } else if (setIs(request, KSPROPSETID_Audio)) {
        status = id != KSPROPERTY_AUDIO_DEV_SPECIFIC            ? STATUS_INVALID_PARAMETER
            : RequestHasVerb(request, KSPROPERTY_TYPE_BASICSUPPORT) ? STATUS_NOT_SUPPORTED
                                                              : audio(unit);
    } else if (id == ids.setValues && RequestHasVerb(request, KSPROPERTY_TYPE_SET)) {
        status = setParams(request, unit, paramCount);
    } else if (id == ids.identity && get) {
        status = getFixed(request, unit, identity);
    } else if (id == ids.count && get) {
        status = getFixed(request, unit, &Unit::GetParamCount);
    } else if (id == ids.getValues && get) {
        status = getParams(request, unit, paramCount);
    } else if (id == ids.range && get) {
        status = getRange(request, unit);
    } else {
        status = STATUS_INVALID_PARAMETER;
    }
    unit->Release();
    return status;
}
// A four-byte value moved between the request and a unit (a reference,
// released here); no basic support.
template <typename Unit, typename Set, typename Get> NTSTATUS answerValue(PCPROPERTY_REQUEST* request, Unit* unit,
    Set set, Get get)
{
    NTSTATUS status = STATUS_INVALID_PARAMETER;
    if (RequestHasVerb(request, KSPROPERTY_TYPE_BASICSUPPORT))
        status = STATUS_NOT_SUPPORTED;
    else if (request->ValueSize < 4 || !request->Value)
        status = STATUS_INVALID_PARAMETER;
    else if (RequestHasVerb(request, KSPROPERTY_TYPE_SET))
        status = set(unit, request->Value);
    else if (RequestHasVerb(request, KSPROPERTY_TYPE_GET))
        status = get(unit, request->Value);
    if (NT_SUCCESS(status))
        request->ValueSize = 4;
    unit->Release();
    return status;
}
} // namespace

NTSTATUS CTopoMiniport::queryNode(PCPROPERTY_REQUEST* request, const GUID& iid, void** object)
{
    CTopoMiniport* self = miniportOf(request->MajorTarget);
    IAudioUnit* unit = self ? self->nodeUnit(request->Node) : nullptr;
    return unit ? unit->QueryInterface(iid, object) : STATUS_INVALID_PARAMETER;
}

NTSTATUS CTopoMiniport::LongValueArrayHandler(PCPROPERTY_REQUEST* request)
{
    if (!setIs(request, KSPROPSETID_Audio) && !setIs(request, ParamArrayPropertySet))
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    const NTSTATUS status = queryNode(request, IID_IParamUnit, &answered);
    if (!NT_SUCCESS(status))
        return status;
    // DEV_SPECIFIC SET is taken and ignored: the parameters go through their own set.
    return answerParams(request, static_cast<IParamUnit*>(answered), {1, 2, 3, 4, 5}, &IParamUnit::GetParamSetId,
        [request](IParamUnit*) -> NTSTATUS {
            if (!RequestHasVerb(request, KSPROPERTY_TYPE_SET) || request->ValueSize < 4)
                return STATUS_INVALID_PARAMETER;
            request->ValueSize = 4;
            return STATUS_SUCCESS;
        });
}

NTSTATUS CTopoMiniport::SwitchParamHandler(PCPROPERTY_REQUEST* request)
{
    if (!setIs(request, KSPROPSETID_Audio) && !setIs(request, SwitchParamPropertySet))
        return STATUS_UNSUCCESSFUL;
    void* answered = nullptr;
    const NTSTATUS status = queryNode(request, IID_ISwitchUnit, &answered);
    if (!NT_SUCCESS(status))
        return status;
    // DEV_SPECIFIC carries the switch byte.
    return answerParams(request, static_cast<ISwitchUnit*>(answered), {1, 2, 4, 4, 3}, &ISwitchUnit::GetNodeName,
        [request](ISwitchUnit* unit) -> NTSTATUS {
            const bool set = RequestHasVerb(request, KSPROPERTY_TYPE_SET);
            if (request->ValueSize < 4 || !request->Value || !(set || RequestHasVerb(request, KSPROPERTY_TYPE_GET)))
                return STATUS_INVALID_PARAMETER;
            NTSTATUS status = STATUS_SUCCESS;
            if (set) {
                status = unit->SetSwitch(*static_cast<const uint8_t*>(request->Value));
            } else {
                auto* value = static_cast<uint32_t*>(request->Value);
                *value = 0;
                status = unit->GetSwitch(reinterpret_cast<uint8_t*>(value));
            }
            if (NT_SUCCESS(status))
                request->ValueSize = 4;
            return status;
        });
}

NTSTATUS CTopoMiniport::deviceValueHandler(PCPROPERTY_REQUEST* request, const GUID& iid)
{
    if (!setIs(request, KSPROPSETID_Audio))
        return STATUS_UNSUCCESSFUL;
    if (request->PropertyItem->Id != KSPROPERTY_AUDIO_DEV_SPECIFIC)
        return STATUS_INVALID_PARAMETER;
    void* answered = nullptr;
    const NTSTATUS status = queryNode(request, iid, &answered);
    if (!NT_SUCCESS(status))
        return status;
    return answerValue(request, static_cast<IDeviceValueUnit*>(answered),
        [](IDeviceValueUnit* unit, void* value) { return unit->SetDeviceValue(*static_cast<const uint32_t*>(value)); },
        [](IDeviceValueUnit* unit, void* value) { return unit->GetDeviceValue(value); });
}

NTSTATUS CTopoMiniport::EffectValueHandler(PCPROPERTY_REQUEST* request)
{
    if (!setIs(request, EffectValuePropertySet) || request->PropertyItem->Id != 1)
        return STATUS_UNSUCCESSFUL;
    void* answered = nullptr;
    const NTSTATUS status = queryNode(request, IID_IEffectValueUnit, &answered);
    if (!NT_SUCCESS(status))
        return status;
    return answerValue(request, static_cast<IEffectValueUnit*>(answered),
        [](IEffectValueUnit* unit, void* value) { return unit->SetEffectValue(value); },
        [](IEffectValueUnit* unit, void* value) { return unit->GetEffectValue(value); });
}
