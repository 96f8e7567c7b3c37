#include "TopologyTables.h"

#include "CTopoMiniport.h"
#include "ITopologyValueUnits.h"

namespace {
constexpr uint32_t G = PCPROPERTY_ITEM_FLAG_GET;
constexpr uint32_t W = PCPROPERTY_ITEM_FLAG_SET; // written
constexpr uint32_t B = PCPROPERTY_ITEM_FLAG_BASICSUPPORT;

constexpr GUID categories[TOPOFTERMINALTYPEENUM] = {
    MakeGuid("6994AD04-93EF-11D0-A3CC-00A0C9223196"), MakeGuid("DFF21CE1-F70F-11D0-B917-00A0C9223196"),
    MakeGuid("DFF21CE2-F70F-11D0-B917-00A0C9223196"), MakeGuid("DFF21FE5-F70F-11D0-B917-00A0C9223196"),
    MakeGuid("D1B9CC2A-F519-417F-91C9-55FA65481001"), MakeGuid("E47E4031-3EA6-418D-8F9B-B73843CCBA97"),
    MakeGuid("DFF21FE3-F70F-11D0-B917-00A0C9223196"), MakeGuid("DFF21BE1-F70F-11D0-B917-00A0C9223196"),
    MakeGuid("DFF21FE1-F70F-11D0-B917-00A0C9223196"), MakeGuid("DFF220E3-F70F-11D0-B917-00A0C9223196"),
    MakeGuid("DFF220EA-F70F-11D0-B917-00A0C9223196"), MakeGuid("DFF21BE2-F70F-11D0-B917-00A0C9223196"),
    MakeGuid("DFF21EE2-F70F-11D0-B917-00A0C9223196"), MakeGuid("DFF21DE1-F70F-11D0-B917-00A0C9223196"),
    MakeGuid("DFF21DE2-F70F-11D0-B917-00A0C9223196"), MakeGuid("DFF21DE3-F70F-11D0-B917-00A0C9223196"),
    MakeGuid("DFF21FE1-F70F-11D0-B917-00A0C9223196"), MakeGuid("DFF21CE2-F70F-11D0-B917-00A0C9223196"),
    MakeGuid("DFF21DE4-F70F-11D0-B917-00A0C9223196"), MakeGuid("DFF21CE6-F70F-11D0-B917-00A0C9223196")};

constexpr GUID typeMute = MakeGuid("02B223C0-C557-11D0-8A2B-00A0C9255AC1");
constexpr GUID typeVolume = MakeGuid("3A5ACC00-C557-11D0-8A2B-00A0C9255AC1");
constexpr GUID typeMux = MakeGuid("2CEAF780-C556-11D0-8A2B-00A0C9255AC1");
constexpr GUID typeDevSpecific = MakeGuid("941C7AC0-C559-11D0-8A2B-00A0C9255AC1");
constexpr GUID typeSum = MakeGuid("DA441A60-C556-11D0-8A2B-00A0C9255AC1");
constexpr GUID typeAgc = MakeGuid("E88C9BA0-C557-11D0-8A2B-00A0C9255AC1");
constexpr GUID typeLoudness = MakeGuid("41887440-C558-11D0-8A2B-00A0C9255AC1");
constexpr GUID typeTone = MakeGuid("7607E580-C557-11D0-8A2B-00A0C9255AC1");
constexpr GUID nameBass = MakeGuid("185FEDE0-9905-11D1-95A9-00C04FB925D3");
constexpr GUID nameMid = MakeGuid("A2CBE478-AE84-49A1-8B72-4AD09B78ED34");
constexpr GUID nameTreble = MakeGuid("185FEDE1-9905-11D1-95A9-00C04FB925D3");
constexpr GUID class8 = MakeGuid("BAE3AD68-0CB6-4A9A-94B5-0BB628C41D7A");
constexpr GUID class13 = MakeGuid("0D18F5A4-5721-4A07-92E5-843099FA8FDB");
constexpr GUID class15 = MakeGuid("97491449-E534-4A7E-B14F-941B207D586D");
constexpr GUID class17 = MakeGuid("A63DF7EA-8A37-450D-832C-5B9064235851");
constexpr GUID class18 = MakeGuid("FDA49636-C86D-4E91-A707-A1252E3F19E6");
constexpr GUID class20 = MakeGuid("561BABB8-E02F-4500-9BEF-E0BE8B7C4630");
constexpr GUID class22 = MakeGuid("DB357A6F-C4B1-4390-8C07-CBDFA9D5C047");
constexpr GUID class23 = MakeGuid("BAC99DE1-D910-4D46-B7C7-8CD7B4832B5A");
constexpr GUID class24 = MakeGuid("581622BA-AC3D-4A03-9765-E25A65513704");
constexpr GUID class25 = MakeGuid("369C31B9-34E6-4640-99B6-ADD16CF11994");
constexpr GUID class26 = MakeGuid("C268AAF7-E045-4B5B-B4AD-02F4FA2586ED");
constexpr GUID nameNamedVolume = MakeGuid("2BC31D6A-96E3-11D2-AC4C-00C04F8EFB68");

const PCEVENT_ITEM changeEvent[] = {{&KSEVENTSETID_AudioControlChange, KSEVENT_CONTROL_CHANGE,
    PCEVENT_ITEM_FLAG_ENABLE | PCEVENT_ITEM_FLAG_BASICSUPPORT, &CTopoMiniport::EventHandler}};

template <size_t N> constexpr PCAUTOMATION_TABLE table(const PCPROPERTY_ITEM (&items)[N], bool events)
{
    return {sizeof(PCPROPERTY_ITEM), uint32_t(N), items, 0, 0, nullptr, sizeof(PCEVENT_ITEM), events ? 1u : 0u,
        events ? changeEvent : nullptr, 0};
}

const PCPROPERTY_ITEM volumeItems[] = {
    {&KSPROPSETID_Audio, KSPROPERTY_AUDIO_VOLUMELEVEL, G | W | B, &CTopoMiniport::PropertyHandler_Long},
    {&DriverPrivatePropertySet, 3, W, &CTopoMiniport::PropertyHandler_Long}};
const PCPROPERTY_ITEM toneItems[] = {
    {&KSPROPSETID_Audio, KSPROPERTY_AUDIO_BASS, G | W | B, &CTopoMiniport::PropertyHandler_Long},
    {&KSPROPSETID_Audio, KSPROPERTY_AUDIO_MID, G | W | B, &CTopoMiniport::PropertyHandler_Long},
    {&KSPROPSETID_Audio, KSPROPERTY_AUDIO_TREBLE, G | W | B, &CTopoMiniport::PropertyHandler_Long},
    {&DriverPrivatePropertySet, 3, W, &CTopoMiniport::PropertyHandler_Long}};
const PCPROPERTY_ITEM muteItems[] = {
    {&KSPROPSETID_Audio, KSPROPERTY_AUDIO_MUTE, G | W | B, &CTopoMiniport::BooleanControlHandler}};
const PCPROPERTY_ITEM agcItems[] = {
    {&KSPROPSETID_Audio, KSPROPERTY_AUDIO_AGC, G | W | B, &CTopoMiniport::BooleanControlHandler}};
const PCPROPERTY_ITEM loudnessItems[] = {
    {&KSPROPSETID_Audio, KSPROPERTY_AUDIO_LOUDNESS, G | W | B, &CTopoMiniport::BooleanControlHandler}};
const PCPROPERTY_ITEM muxItems[] = {
    {&KSPROPSETID_Audio, KSPROPERTY_AUDIO_MUX_SOURCE, G | W, &CTopoMiniport::MuxSourceHandler}};
const PCPROPERTY_ITEM devSpecificItems[] = {
    {&KSPROPSETID_Audio, KSPROPERTY_AUDIO_DEV_SPECIFIC, G | W | B, &CTopoMiniport::DevSpecificHandler}};
const PCPROPERTY_ITEM specialItems[] = {
    {&KSPROPSETID_Audio, KSPROPERTY_AUDIO_DEV_SPECIFIC, G | W | B, &CTopoMiniport::DevSpecificHandler},
    {&NodeClassProperty, 1, G, &CTopoMiniport::NodeClassHandler}};
const PCPROPERTY_ITEM outputTypeItems[] = {
    {&KSPROPSETID_Audio, KSPROPERTY_AUDIO_DEV_SPECIFIC, W | B, &CTopoMiniport::DevSpecificHandler},
    {&NodeClassProperty, 1, G, &CTopoMiniport::NodeClassHandler},
    {&OutputTypePropertySet, 1, G, &CTopoMiniport::DevSpecificHandler},
    {&OutputTypePropertySet, 2, G, &CTopoMiniport::DevSpecificHandler}};
const PCPROPERTY_ITEM switchItems[] = {
    {&KSPROPSETID_Audio, KSPROPERTY_AUDIO_DEV_SPECIFIC, G | W | B, &CTopoMiniport::DevSpecificHandler},
    {&NodeClassProperty, 1, G, &CTopoMiniport::NodeClassHandler},
    {&SwitchParamPropertySet, 1, G, &CTopoMiniport::DevSpecificHandler},
    {&SwitchParamPropertySet, 2, G, &CTopoMiniport::DevSpecificHandler},
    {&SwitchParamPropertySet, 3, G, &CTopoMiniport::DevSpecificHandler},
    {&SwitchParamPropertySet, 4, G | W, &CTopoMiniport::DevSpecificHandler},
    {&EffectValuePropertySet, 1, G | W, &CTopoMiniport::DevSpecificHandler}};
const PCPROPERTY_ITEM paramItems[] = {
    {&KSPROPSETID_Audio, KSPROPERTY_AUDIO_DEV_SPECIFIC, W | B, &CTopoMiniport::DevSpecificHandler},
    {&NodeClassProperty, 1, G, &CTopoMiniport::NodeClassHandler},
    {&ParamArrayPropertySet, 1, G, &CTopoMiniport::DevSpecificHandler},
    {&ParamArrayPropertySet, 2, G, &CTopoMiniport::DevSpecificHandler},
    {&ParamArrayPropertySet, 3, W, &CTopoMiniport::DevSpecificHandler},
    {&ParamArrayPropertySet, 4, G, &CTopoMiniport::DevSpecificHandler},
    {&ParamArrayPropertySet, 5, G, &CTopoMiniport::DevSpecificHandler}};
const PCPROPERTY_ITEM filterItems[] = {
    {&DriverPrivatePropertySet, 2, G, &CTopoMiniport::DriverVersionHandler},
    {&DriverPrivatePropertySet, 4, G | B, &CTopoMiniport::JackDescriptionGeneralHandler},
    {&EndpointRecordPropertySet, 1, G | B, &CTopoMiniport::EndpointRecordHandler},
    {&KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION, G | B, &CTopoMiniport::JackDescriptionHandler},
    {&KSPROPSETID_Jack, KSPROPERTY_JACK_DESCRIPTION2, G | B, &CTopoMiniport::JackDescription2Handler}};

const PCAUTOMATION_TABLE volumeTable = table(volumeItems, true);
const PCAUTOMATION_TABLE toneTable = table(toneItems, true);
const PCAUTOMATION_TABLE muteTable = table(muteItems, true);
const PCAUTOMATION_TABLE agcTable = table(agcItems, true);
const PCAUTOMATION_TABLE loudnessTable = table(loudnessItems, true);
const PCAUTOMATION_TABLE muxTable = table(muxItems, false);
const PCAUTOMATION_TABLE devSpecificTable = table(devSpecificItems, false);
const PCAUTOMATION_TABLE specialTable = table(specialItems, true);
const PCAUTOMATION_TABLE outputTypeTable = table(outputTypeItems, true);
const PCAUTOMATION_TABLE filterAutomation = table(filterItems, false);
const PCAUTOMATION_TABLE switchTable = table(switchItems, true);
const PCAUTOMATION_TABLE paramTable = table(paramItems, false);

const TopologyTables::NodeRow rowMute = {&typeMute, nullptr, &muteTable};
const TopologyTables::NodeRow rowVolume = {&typeVolume, nullptr, &volumeTable};
const TopologyTables::NodeRow rowMux = {&typeMux, nullptr, &muxTable};
const TopologyTables::NodeRow rowOneInput = {&typeDevSpecific, &typeDevSpecific, &devSpecificTable};
const TopologyTables::NodeRow rowSum = {&typeSum, nullptr, nullptr};
const TopologyTables::NodeRow rowAgc = {&typeAgc, nullptr, &agcTable};
const TopologyTables::NodeRow rowLoudness = {&typeLoudness, nullptr, &loudnessTable};
const TopologyTables::NodeRow rowPad = {&typeDevSpecific, &class8, &specialTable};
const TopologyTables::NodeRow rowBass = {&typeTone, &nameBass, &toneTable};
const TopologyTables::NodeRow rowMid = {&typeTone, &nameMid, &toneTable};
const TopologyTables::NodeRow rowTreble = {&typeTone, &nameTreble, &toneTable};
const TopologyTables::NodeRow rowOutputType = {&typeDevSpecific, &class13, &outputTypeTable};
const TopologyTables::NodeRow rowVendorBool = {&typeDevSpecific, &class18, &specialTable};
const TopologyTables::NodeRow rowDeviceValue = {&typeDevSpecific, &class15, &specialTable};
const TopologyTables::NodeRow rowNamedVolume = {&typeVolume, &nameNamedVolume, &volumeTable};
const TopologyTables::NodeRow rowRangedValue = {&typeDevSpecific, &class17, &specialTable};
const TopologyTables::NodeRow rowParam = {&typeDevSpecific, &class20, &paramTable};
const TopologyTables::NodeRow rowSwitchA = {&typeDevSpecific, &class22, &specialTable};
const TopologyTables::NodeRow rowSwitchB = {&typeDevSpecific, &class23, &specialTable};
const TopologyTables::NodeRow rowSwitchC = {&typeDevSpecific, &class24, &specialTable};
// The names are the units' own (the miniport fills them in).
const TopologyTables::NodeRow rowSwitch = {&typeDevSpecific, nullptr, &switchTable};
const TopologyTables::NodeRow rowEffectValue = {&typeDevSpecific, nullptr, &switchTable};
} // namespace

const GUID& TopologyTables::terminalCategory(uint32_t type)
{
    return categories[type < TOPOFTERMINALTYPEENUM ? type : 0];
}

const TopologyTables::NodeRow* TopologyTables::nodeRow(uint32_t kind, uint32_t sourceCount)
{
    switch (kind) {
    case NodeMute:
        return &rowMute;
    case NodeVolume:
        return &rowVolume;
    case NodeSelector:
        return sourceCount >= 2 ? &rowMux : &rowOneInput;
    case NodeMixer:
        return &rowSum;
    case NodeAgc:
        return &rowAgc;
    case NodeLoudness:
        return &rowLoudness;
    case NodeInputGainPad:
        return &rowPad;
    case NodeBass:
        return &rowBass;
    case NodeMid:
        return &rowMid;
    case NodeTreble:
        return &rowTreble;
    case NodeOutputSelector:
        return &rowOutputType;
    case NodeDeviceValue:
        return &rowDeviceValue;
    case NodeNamedVolume:
        return &rowNamedVolume;
    case NodeRangedValue:
        return &rowRangedValue;
    case NodeVendorBool:
    case NodeDeviceValueAlternate:
        return &rowVendorBool;
    case NodeParam:
        return &rowParam;
    case NodeDeviceSwitchA:
        return &rowSwitchA;
    case NodeDeviceSwitchB:
        return &rowSwitchB;
    case NodeDeviceSwitchC:
        return &rowSwitchC;
    case NodeSwitch:
        return &rowSwitch;
    case NodeEffectValue:
        return &rowEffectValue;
    default:
        return nullptr;
    }
}

const GUID* TopologyTables::nodeClass(uint32_t kind)
{
    switch (kind) {
    case 8: return &class8;
    case 13: return &class13;
    case 15: return &class15;
    case 17: return &class17;
    case 18: case 19: return &class18;
    case 20: return &class20;
    case 22: return &class22;
    case 23: return &class23;
    case 24: return &class24;
    case 25: return &class25;
    case 26: return &class26;
    default: return nullptr;
    }
}

const PCAUTOMATION_TABLE& TopologyTables::filterTable()
{
    return filterAutomation;
}
